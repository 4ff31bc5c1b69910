/*
 * Talks to a served comparison script one JSON line at a time. request() encodes the options and
 * both texts, and the served program exchanges that line within a time limit. readAnswer() turns
 * the reply into a process end, as if the script had exited with the status it gave. An unreadable
 * answer stops the program, and either failure explains itself in unreadableAnswer.
 */
#include "mxdiff/detail/MxDiffScriptServing.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "mxdiff/platform/MxUtf8.h"

namespace {

/// What a script may write on standard error that is kept; the longest answer line.
const std::size_t kErrorOutputLimit = 4096;
const std::size_t kAnswerLimit = std::size_t{64} * 1024;
/// Bytes of an answer that is no result quoted in the reason.
const std::size_t kQuotedAnswerLimit = 120;

std::string hexEscape(const char* prefix, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "%s%02x", prefix, byte);
  return escape;
}

/// `text` as a JSON string: UTF-8 as it is, every other byte as a \udcXX escape.
std::string jsonString(const std::string& text) {
  std::string json = "\"";
  for (std::size_t index = 0; index < text.size();) {
    const auto byte = static_cast<unsigned char>(text[index]);
    const MxUtf8::Character character = MxUtf8::characterAt(text, index);
    if (character.bytes == 0) {
      json += hexEscape("\\udc", byte);
      ++index;
      continue;
    }
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += static_cast<char>(byte);
    } else if (byte < 0x20) {
      json += hexEscape("\\u00", byte);
    } else {
      json.append(text, index, character.bytes);
    }
    index += character.bytes;
  }
  return json + "\"";
}

std::string whyNoResult(const MxServedProgram::Exchange& exchange) {
  // kAnswerLimit / 1024 gives 64, so the message speaks of 64 KiB. Any other outcome quotes at
  // most the answer's first 120 bytes, with ... after a longer one.
  if (exchange.outcome == MxServedProgram::Exchange::Outcome::AnswerTooLong)
    return "the script answered more than " + std::to_string(kAnswerLimit / 1024) +
           " KiB without a line feed: it was stopped";
  std::string quoted = exchange.answer.substr(0, kQuotedAnswerLimit);
  if (exchange.answer.size() > kQuotedAnswerLimit) quoted += "...";
  return "the script answered something other than a result: it was stopped: " + quoted;
}

}  // namespace

// The copy into m_arguments happens before std::move empties arguments only if m_arguments is
// declared first. Members are initialized in declaration order, not in this list's order.
MxDiffScriptServing::MxDiffScriptServing(std::vector<std::string> arguments)
    : m_arguments(arguments), m_program(std::move(arguments), kErrorOutputLimit, kAnswerLimit) {}

std::string MxDiffScriptServing::request(const std::vector<std::string>& options, const std::string& master,
                                         const std::string& actual) {
  std::string line =
      "{\"master\": " + jsonString(master) + ", \"actual\": " + jsonString(actual) + ", \"options\": [";
  for (std::size_t index = 0; index < options.size(); ++index)
    line += (index == 0 ? "" : ", ") + jsonString(options[index]);
  return line + "]}";
}

std::optional<KELProcessEnd> MxDiffScriptServing::readAnswer(const std::string& line) {
  // With exceptions off, bad JSON yields a discarded value, which is not an object, so it returns
  // nullopt like any wrong shape.
  const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
  if (!answer.is_object()) return std::nullopt;
  const auto status = answer.find("status");
  const auto reason = answer.find("reason");
  const auto seconds = answer.find("seconds");
  if (status == answer.end() || !status->is_number_integer()) return std::nullopt;
  if (reason != answer.end() && !reason->is_string()) return std::nullopt;
  if (seconds != answer.end() && !seconds->is_number()) return std::nullopt;
  const auto code = status->get<std::int64_t>();
  // status must fit an int: 3 passes, while -1 and 2147483648 do not. seconds is checked for its
  // type only and is never used.
  if (code < 0 || code > std::numeric_limits<int>::max()) return std::nullopt;
  KELProcessEnd end;
  end.kind = KELProcessEnd::Kind::Exited;
  end.code = static_cast<int>(code);
  if (reason != answer.end()) end.errorOutput = reason->get<std::string>();
  return end;
}

MxDiffScriptVerdict MxDiffScriptServing::compare(const std::vector<std::string>& options,
                                                 const std::string& master, const std::string& actual,
                                                 std::chrono::milliseconds timeLimit) {
  MxServedProgram::Exchange exchange = m_program.exchange(request(options, master, actual), timeLimit);
  MxDiffScriptVerdict verdict;
  // Only an over-long answer gets a reason here; the other outcomes carry just the program's end.
  if (exchange.outcome != MxServedProgram::Exchange::Outcome::Answered) {
    verdict.end = std::move(exchange.end);
    if (exchange.outcome == MxServedProgram::Exchange::Outcome::AnswerTooLong)
      verdict.unreadableAnswer = whyNoResult(exchange);
    return verdict;
  }
  if (std::optional<KELProcessEnd> answered = readAnswer(exchange.answer)) {
    verdict.end = std::move(*answered);
    return verdict;
  }
  // Out of step: what it says next cannot be trusted either.
  m_program.stop();
  // The exchange itself succeeded, so the reason quotes the answer that could not be read.
  verdict.unreadableAnswer = whyNoResult(exchange);
  return verdict;
}
