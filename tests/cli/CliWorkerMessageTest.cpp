// The messages worker processes send: every kind of result survives the trip
// byte for byte however the socket splits the stream, and bytes that are no
// message are refused instead of read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "cli/workers/WorkerMessage.h"

using mxcli::DiffExcerpt;
using mxcli::ResultKind;
using mxcli::ResultRecord;
using mxcli::WorkerMessage;
using mxcli::WorkerMessageReader;

namespace {

// Joins every field with '|' so that one string comparison checks the whole record. The kind is
// written as its integer value.
std::string describe(const ResultRecord& record) {
  std::string text = record.format + "|" + std::to_string(static_cast<int>(record.kind)) + "|" +
                     record.master + "|" + record.actual + "|" + record.reason + "|" + record.errorMessage +
                     "|" + record.errorDetail + "|" + record.parseMessages;
  char seconds[32];
  // %a prints the double in hexadecimal, exactly, so a value that lost a low bit on the trip
  // cannot round back to the same text.
  std::snprintf(seconds, sizeof seconds, "|%a s", record.seconds);  // every bit of it
  text += seconds;
  // A record without an excerpt adds nothing here, so an excerpt that appears or vanishes changes
  // the text.
  if (record.excerpt) {
    text += "|excerpt " + std::to_string(record.excerpt->position) + " " + record.excerpt->master + " " +
            record.excerpt->actual + " " + std::to_string(record.excerpt->column);
  }
  return text;
}

// started is compared as raw clock ticks, so any change in precision shows.
std::string describe(const WorkerMessage& message) {
  std::string text = std::to_string(message.test) + "/" + std::to_string(message.format) + " started " +
                     std::to_string(message.started.time_since_epoch().count()) + ":";
  for (const ResultRecord& record : message.results) text += "\n" + describe(record);
  return text;
}

ResultRecord record(ResultKind kind, std::string master, std::string actual) {
  ResultRecord result;
  result.format = "html";
  result.kind = kind;
  result.master = std::move(master);
  result.actual = std::move(actual);
  return result;
}

// The samples cover every result kind, an excerpt, multi-line text, a double with many digits, a
// message with no results, a 100000-byte field, bytes that are not UTF-8, and messages with and
// without a start time.
std::vector<WorkerMessage> sampleMessages() {
  ResultRecord normalized = record(ResultKind::ContentsDifferNormalized, "m.html", "a.html");
  normalized.excerpt = DiffExcerpt{1234, "...<td>1,250</td>", "...<td>1,520</td>", 12};
  ResultRecord error = record(ResultKind::Error, "", "");
  // The explicit length 18 ("failed", the NUL, then " with a NUL": 6 + 1 + 11) keeps the text
  // after the NUL, which a plain C-string constructor would drop.
  error.errorMessage = std::string("failed\0 with a NUL", 18);
  error.errorDetail = "KELFmFile.cpp(10): open\nMxDiffLib.cpp(20): read";
  ResultRecord couldNotCompare = record(ResultKind::CouldNotCompare, "m.pdf", "a.pdf");
  couldNotCompare.reason = "python3: No module named 'pypdf'";
  ResultRecord explained = record(ResultKind::ContentsDiffer, "m.pdf", "a.pdf");
  explained.reason = "page 2: text differs";
  ResultRecord unparsable = record(ResultKind::NotEquivalent, "a.xml", "a.xml");
  unparsable.parseMessages = "+++\nSchema validation error for file: a.xml\n+++\n";
  unparsable.seconds = 0.1234567891;
  const auto started =
      std::chrono::system_clock::time_point(std::chrono::system_clock::duration(1797000123456789));
  return {
      {0, 0, {record(ResultKind::Pass, "Masters/R.html", "../webcontent/bi/v5DebugHTML/R.html")}, started},
      {7,
       1,
       {record(ResultKind::ContentsDiffer, "a", "b"), normalized, record(ResultKind::MissingMaster, "m", "a"),
        record(ResultKind::MissingActual, "m", "a"), record(ResultKind::NotEquivalent, "a", "a"), error,
        couldNotCompare, explained, unparsable,
        record(ResultKind::NewOutput, "Masters/R_2.png", "out/R_2.png")}},
      {8, 2, {}},
      {123456789, 3, {record(ResultKind::Pass, std::string(100000, 'x'), "caf\xc3\xa9 \xff\x01\n")}},
  };
}

TEST(CliWorkerMessage, EveryResultSurvivesTheTripHoweverTheBytesAreSplit) {
  const std::vector<WorkerMessage> sent = sampleMessages();
  std::string stream;
  for (const WorkerMessage& message : sent) stream += message.encode();

  // A chunk of 1 splits every field and length, 7 splits at odd places, and the whole stream
  // arrives in one append. std::min shortens the last chunk.
  for (const std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(4096), stream.size()}) {
    SCOPED_TRACE("chunks of " + std::to_string(chunk));
    WorkerMessageReader reader;
    std::vector<WorkerMessage> received;
    for (std::size_t start = 0; start < stream.size(); start += chunk) {
      reader.append(stream.data() + start, std::min(chunk, stream.size() - start));
      while (std::optional<WorkerMessage> message = reader.next()) received.push_back(std::move(*message));
    }
    // Once all messages are taken out, the reader must hold no leftover bytes.
    EXPECT_FALSE(reader.holdsPartialMessage());
    ASSERT_EQ(received.size(), sent.size());
    for (std::size_t index = 0; index < sent.size(); ++index) {
      SCOPED_TRACE(index);
      EXPECT_EQ(describe(received[index]), describe(sent[index]));
    }
  }
}

TEST(CliWorkerMessage, IncompleteMessageWaitsForMoreBytes) {
  const std::string bytes = sampleMessages()[1].encode();
  WorkerMessageReader reader;
  // One byte short, next() yields nothing and the reader reports a partial message. The final byte
  // completes it.
  reader.append(bytes.data(), bytes.size() - 1);
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_TRUE(reader.holdsPartialMessage());
  reader.append(bytes.data() + bytes.size() - 1, 1);
  ASSERT_TRUE(reader.next().has_value());
  EXPECT_FALSE(reader.holdsPartialMessage());
}

/// `bytes` with its leading length replaced by `length`.
std::string withLength(std::string bytes, std::uint64_t length) {
  std::memcpy(bytes.data(), &length, sizeof length);
  return bytes;
}

TEST(CliWorkerMessage, BytesThatAreNoMessageAreRefused) {
  const std::string valid = sampleMessages()[1].encode();
  // In the rows, the framing is self-consistent in the first two but disagrees with the results
  // inside. The third asks for a terabyte. The fourth is shorter than the message header itself.
  const std::uint64_t length = valid.size() - sizeof length;
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"length cuts a result short", withLength(valid, length - 3).substr(0, valid.size() - 3)},
      {"bytes left over after the results", withLength(valid + "xyz", length + 3)},
      {"length beyond any message", withLength(valid, std::uint64_t(1) << 40)},
      {"length shorter than the header", withLength(valid, 5).substr(0, sizeof length + 5)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WorkerMessageReader reader;
    reader.append(row.bytes.data(), row.bytes.size());
    // The reader throws instead of returning nothing, so even the huge length is refused at once
    // rather than awaited.
    EXPECT_THROW(reader.next(), std::runtime_error);
  }
}

}  // namespace
