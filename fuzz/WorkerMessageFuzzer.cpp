// The reader of the messages that worker processes send, on an arbitrary byte
// stream. The first input byte sets the size of the pieces the stream arrives
// in (1 to 256 bytes). Properties: the reader yields messages or refuses the
// stream with std::runtime_error, nothing else; the messages and the refusal
// do not depend on how the stream is cut; a message read, sent again, reads
// back as itself.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "cli/workers/WorkerMessage.h"

namespace {

using mxcli::WorkerMessage;
using mxcli::WorkerMessageReader;

/// What the reader makes of a stream: the messages (encoded again, to compare
/// them whole) and whether it refused what followed them.
struct Reading {
  std::vector<std::string> messages;
  bool refused = false;
  bool partial = false;

  bool operator==(const Reading& other) const {
    return messages == other.messages && refused == other.refused && (refused || partial == other.partial);
  }
};

Reading readInPieces(const std::string& stream, std::size_t piece) {
  Reading reading;
  WorkerMessageReader reader;
  try {
    for (std::size_t start = 0; start < stream.size(); start += piece) {
      reader.append(stream.data() + start, std::min(piece, stream.size() - start));
      while (std::optional<WorkerMessage> message = reader.next())
        reading.messages.push_back(message->encode());
    }
  } catch (const std::runtime_error&) {
    reading.refused = true;
  }
  reading.partial = reader.holdsPartialMessage();
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = std::size_t(data[0]) + 1;
  const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);

  const Reading whole = readInPieces(stream, stream.size() + 1);
  fuzz::check(readInPieces(stream, piece) == whole, "the stream reads the same however it is cut");
  for (const std::string& message : whole.messages) {
    const Reading again = readInPieces(message, message.size());
    fuzz::check(!again.refused && !again.partial && again.messages.size() == 1, "a message sent again reads");
    fuzz::check(again.messages.front() == message, "a message sent again reads back as itself");
  }
  return 0;
}
