/*
 * Compares two JSON texts as values. Each text is first scanned for nesting deeper than kMaxDepth
 * and then parsed, and either failure makes the verdict unreadable with its reason. The
 * constructor checks every redaction pointer and hands their steps to one redactor. That redactor
 * puts the same placeholder into both parsed documents before MxDiffJsonDifferences walks them
 * with the float comparison built from the settings' significant digits.
 */
#include "mxdiff/compare/MxDiffJsonComparison.h"

#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "mxdiff/detail/MxDiffJsonDifferences.h"
#include "mxdiff/detail/MxDiffJsonRedactor.h"
#include "mxdiff/platform/KELAssert.h"

namespace {

using nlohmann::json;

/// The byte at which `text` opens its array or object number `limit` + 1
/// deep, or nothing when it never nests that deep. Strings are skipped, so a
/// bracket inside one does not count; the text need not be valid JSON.
std::optional<std::size_t> tooDeepAt(const char* text, std::size_t length, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t at = 0; at < length; ++at) {
    const char c = text[at];
    if (inString) {
      if (c == '\\') {
        // A backslash skips the byte after it, so an escaped quote does not end the string.
        ++at;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Example: with limit 2, "[[[" returns 2, the third bracket, where depth first becomes 3.
      if (++depth > limit) return at;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Closers are only counted while depth is above zero, so a stray "]" cannot wrap the
      // unsigned depth.
      --depth;
    }
  }
  return std::nullopt;
}

/// The document `text` holds, or nothing with `why` set.
std::optional<json> parsed(const char* text, std::size_t length, std::string& why) {
  // The scan runs before parsing, so a text that nests too deep is refused without being parsed;
  // the byte in the message counts from 1.
  if (const std::optional<std::size_t> at = tooDeepAt(text, length, MxDiffJsonComparison::kMaxDepth)) {
    why = "it nests arrays and objects deeper than " + std::to_string(MxDiffJsonComparison::kMaxDepth) +
          " levels (at byte " + std::to_string(*at + 1) + ")";
    return std::nullopt;
  }
  try {
    return json::parse(text, text + length);
  } catch (const json::exception& error) {
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without its tag.
    const std::string message = error.what();
    const std::size_t tagEnd = message.find("] ");
    // A message without the "] " tag is kept whole.
    why = tagEnd == std::string::npos ? message : message.substr(tagEnd + 2);
  } catch (const std::bad_alloc&) {
    // Running out of memory on a huge document makes it unreadable instead of escaping compare.
    why = "out of memory";
  }
  return std::nullopt;
}

}  // namespace

// m_settings is declared before m_numbers, so it is filled first and the digits are read from the
// member; m_numbers asserts their range.
MxDiffJsonComparison::MxDiffJsonComparison(MxDiffJsonSettings settings)
    : m_settings(std::move(settings)), m_numbers(m_settings.significantDigits) {
  std::vector<std::vector<std::string>> steps;
  for (const std::string& pointer : m_settings.redactions) {
    std::string why = checkRedaction(pointer);
    // Example: "a/b" raises "redaction 'a/b': a JSON Pointer starts with ...".
    if (!why.empty()) why.insert(0, "redaction '" + pointer + "': ");
    KEL_ASSERT_NAMED(why.empty(), why.c_str());
    steps.push_back(MxDiffJsonRedactor::stepsOf(pointer));
  }
  m_redactor = std::make_unique<const MxDiffJsonRedactor>(std::move(steps));
}

MxDiffJsonComparison::~MxDiffJsonComparison() = default;

std::string MxDiffJsonComparison::checkRedaction(const std::string& pointer) {
  if (!pointer.empty() && pointer.front() != '/' && pointer.compare(0, 3, "**/") != 0 && pointer != "**")
    return "a JSON Pointer starts with \"/\" (or \"**\" for any depth)";
  for (std::size_t at = 0; at < pointer.size(); ++at) {
    // Example: both "/a~2" and "/a~" are refused at character 3.
    if (pointer[at] == '~' &&
        (at + 1 == pointer.size() || (pointer[at + 1] != '0' && pointer[at + 1] != '1')))
      return "\"~\" must be followed by 0 (for \"~\") or 1 (for \"/\"), at character " +
             std::to_string(at + 1);
  }
  return std::string();
}

MxDiffComparisonVerdict MxDiffJsonComparison::compare(const char* master, std::size_t masterLength,
                                                      const char* actual, std::size_t actualLength) const {
  // why is only written when a parse fails, and each failure returns at once.
  std::string why;
  std::optional<json> masterDocument = parsed(master, masterLength, why);
  if (!masterDocument) return MxDiffComparisonVerdict::unreadable("the master is not JSON: " + why);
  std::optional<json> actualDocument = parsed(actual, actualLength, why);
  if (!actualDocument) return MxDiffComparisonVerdict::unreadable("the actual output is not JSON: " + why);
  const json redacted = kRedacted;
  m_redactor->redact(*masterDocument, redacted);
  m_redactor->redact(*actualDocument, redacted);
  const MxDiffJsonDifferences found =
      MxDiffJsonDifferences::between(*masterDocument, *actualDocument, m_numbers);
  if (found.count == 0) return MxDiffComparisonVerdict::equal();
  std::string reason = found.first;
  // Example: a count of 3 appends " (and 2 more differences)", a count of 2 " (and 1 more
  // difference)".
  if (found.count > 1)
    reason +=
        " (and " + std::to_string(found.count - 1) + " more difference" + (found.count > 2 ? "s)" : ")");
  return MxDiffComparisonVerdict::different(reason);
}
