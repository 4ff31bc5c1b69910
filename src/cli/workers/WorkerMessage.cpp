#include "cli/workers/WorkerMessage.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "review/ReviewJson.h"

namespace mxcli {
namespace {

/// Both ends are the same program on the same machine: numbers travel as
/// fixed-width native integers.
using Number = std::uint64_t;

/// A message larger than this is taken for garbage rather than waited for.
constexpr Number kMaxMessageSize = Number(1) << 30;

[[noreturn]] void malformed() { throw std::runtime_error("malformed message from a worker process"); }

class Writer {
 public:
  void number(Number value) { m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
  void seconds(double value) {
    Number bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    number(bits);
  }
  void text(const std::string& value) {
    number(value.size());
    m_bytes += value;
  }
  std::string framed() const {
    Writer frame;
    frame.number(m_bytes.size());
    return frame.m_bytes + m_bytes;
  }

 private:
  std::string m_bytes;
};

class Reader {
 public:
  Reader(const char* bytes, std::size_t size) : m_bytes(bytes), m_left(size) {}

  Number number() {
    Number value = 0;
    std::memcpy(&value, take(sizeof value), sizeof value);
    return value;
  }
  double seconds() {
    const Number bits = number();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string text() {
    const Number size = number();
    if (size > m_left) malformed();
    return std::string(take(static_cast<std::size_t>(size)), static_cast<std::size_t>(size));
  }
  bool atEnd() const { return m_left == 0; }

 private:
  const char* take(std::size_t size) {
    if (size > m_left) malformed();
    const char* taken = m_bytes;
    m_bytes += size;
    m_left -= size;
    return taken;
  }

  const char* m_bytes;
  std::size_t m_left;
};

void writeRecord(Writer& out, const ResultRecord& record) {
  out.text(record.format);
  out.number(static_cast<Number>(record.kind));
  out.text(record.master);
  out.text(record.actual);
  out.number(record.excerpt ? 1 : 0);
  if (record.excerpt) {
    out.number(record.excerpt->position);
    out.text(record.excerpt->master);
    out.text(record.excerpt->actual);
    out.number(record.excerpt->column);
  }
  out.text(record.reason);
  out.text(record.errorMessage);
  out.text(record.errorDetail);
  out.text(record.parseMessages);
  out.text(record.review.empty() ? std::string() : toJson(record.review).dump());
  out.seconds(record.seconds);
}

ResultRecord readRecord(Reader& in) {
  ResultRecord record;
  record.format = in.text();
  const Number kind = in.number();
  if (kind > static_cast<Number>(ResultKind::NewOutput)) malformed();
  record.kind = static_cast<ResultKind>(kind);
  record.master = in.text();
  record.actual = in.text();
  const Number hasExcerpt = in.number();
  if (hasExcerpt > 1) malformed();
  if (hasExcerpt) {
    DiffExcerpt excerpt;
    excerpt.position = static_cast<std::size_t>(in.number());
    excerpt.master = in.text();
    excerpt.actual = in.text();
    excerpt.column = static_cast<std::size_t>(in.number());
    record.excerpt = std::move(excerpt);
  }
  record.reason = in.text();
  record.errorMessage = in.text();
  record.errorDetail = in.text();
  record.parseMessages = in.text();
  const std::string review = in.text();
  if (!review.empty()) {
    try {
      record.review = reviewFromJson(nlohmann::ordered_json::parse(review));
    } catch (const nlohmann::json::exception&) {
      malformed();
    }
  }
  record.seconds = in.seconds();
  return record;
}

}  // namespace

std::string WorkerMessage::encode() const {
  Writer out;
  out.number(test);
  out.number(format);
  out.number(static_cast<Number>(started.time_since_epoch().count()));
  out.number(results.size());
  for (const ResultRecord& record : results) writeRecord(out, record);
  return out.framed();
}

void WorkerMessageReader::append(const char* bytes, std::size_t size) {
  if (m_start > 0 && m_start >= m_buffer.size() / 2) {
    m_buffer.erase(0, m_start);
    m_start = 0;
  }
  m_buffer.append(bytes, size);
}

std::optional<WorkerMessage> WorkerMessageReader::next() {
  const std::size_t available = m_buffer.size() - m_start;
  Number size = 0;
  if (available < sizeof size) return std::nullopt;
  std::memcpy(&size, m_buffer.data() + m_start, sizeof size);
  if (size > kMaxMessageSize) malformed();
  if (available - sizeof size < size) return std::nullopt;

  Reader in(m_buffer.data() + m_start + sizeof size, static_cast<std::size_t>(size));
  WorkerMessage message;
  message.test = static_cast<std::size_t>(in.number());
  message.format = static_cast<std::size_t>(in.number());
  using Ticks = std::chrono::system_clock::duration;
  message.started = std::chrono::system_clock::time_point(Ticks(static_cast<Ticks::rep>(in.number())));
  const Number count = in.number();
  for (Number index = 0; index < count; ++index) message.results.push_back(readRecord(in));
  if (!in.atEnd()) malformed();
  m_start += sizeof size + static_cast<std::size_t>(size);
  return message;
}

}  // namespace mxcli
