/*
 * Converts a PendingAccept to and from the "accept" object of the JSON report, and compares two of
 * them field by field. Writing passes each text through jsonSafeText and writes an empty hash,
 * copy or reason as null; reading reverses both steps, so an empty field comes back empty.
 */
#include "review/PendingAccept.h"

#include <stdexcept>
#include <tuple>

#include "review/JsonNumber.h"
#include "review/JsonText.h"
#include "review/PendingAcceptJson.h"

namespace mxcli {
namespace {

using Json = nlohmann::ordered_json;

// An empty text becomes null rather than "", which bytesOf turns back into the empty string.
Json textOrNull(const std::string& text) { return text.empty() ? Json() : Json(jsonSafeText(text)); }

std::string bytesOf(const Json& json) {
  return json.is_null() ? std::string() : bytesOfJsonSafeText(json.get<std::string>());
}

/// A hash as read, checked: a hash that holds anything else could not be compared with ours.
std::string hashOf(const Json& json) {
  std::string hash = json.is_null() ? std::string() : json.get<std::string>();
  // Upper-case digits are refused as well, so two hashes of the same bytes match as plain strings.
  // An empty or null hash passes: it stands for no master or an unreadable output.
  if (!hash.empty() && (hash.size() != 64 || hash.find_first_not_of("0123456789abcdef") != std::string::npos))
    throw std::invalid_argument("a SHA-256 of 64 lower-case hexadecimal digits was expected, not '" + hash +
                                "'");
  return hash;
}

}  // namespace

// Every field takes part, so a record read back from JSON equals the one written.
bool PendingAccept::operator==(const PendingAccept& other) const {
  return std::tie(master, masterSha256, actualSha256, actualBytes, copy, notKept) ==
         std::tie(other.master, other.masterSha256, other.actualSha256, other.actualBytes, other.copy,
                  other.notKept);
}

Json toJson(const PendingAccept& pending) {
  return {{"master", jsonSafeText(pending.master)},
          {"master_sha256", textOrNull(pending.masterSha256)},
          {"actual_sha256", textOrNull(pending.actualSha256)},
          {"actual_bytes", pending.actualBytes},
          {"pending", textOrNull(pending.copy)},
          {"not_kept", textOrNull(pending.notKept)}};
}

PendingAccept pendingAcceptFromJson(const Json& json) {
  PendingAccept pending;
  pending.master = bytesOf(json.at("master"));
  pending.masterSha256 = hashOf(json.at("master_sha256"));
  pending.actualSha256 = hashOf(json.at("actual_sha256"));
  pending.actualBytes = wholeNumber<std::uint64_t>(json.at("actual_bytes"));
  pending.copy = bytesOf(json.at("pending"));
  pending.notKept = bytesOf(json.at("not_kept"));
  return pending;
}

}  // namespace mxcli
