// The harness's hex dump and memory check on two arbitrary byte slices
// ("actual\ expected"). The first input byte holds flags: bit 0 dumps at level
// 4 instead of 3, bits 1 and 2 make the actual or the expected side null, bit
// 3 puts the positions near the top of the unsigned range. The log goes to
// /dev/null. Property: no crash and no read outside the slices.

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "FuzzInput.h"
#include "mxdiff/mxdiff.h"

namespace {

// A copy of `bytes` in an array of exactly their size, or null.
std::unique_ptr<char[]> slice(const std::string& bytes, bool null) {
  if (null) return nullptr;
  std::unique_ptr<char[]> copy(new char[bytes.size()]);
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  return copy;
}

VOLTestHarness& harness() {
  static VOLTestHarness* const instance = [] {
    VOLTestHarness* created = VOLTestHarness::getInstance();
    created->openLogFile("/dev/null", false);
    created->startScript("hex dump fuzzing");
    created->startTest("dump", nullptr);
    return created;
  }();
  return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const fuzz::TextPair pair = fuzz::splitPair(data + 1, size - 1);
  const bool actualNull = (flags & 2) != 0;
  const bool expectedNull = (flags & 4) != 0;
  const std::unique_ptr<char[]> actual = slice(pair.first, actualNull);
  const std::unique_ptr<char[]> expected = slice(pair.second, expectedNull);
  // A null side has no bytes of its own: the other side's length counts.
  std::size_t count = std::min(pair.first.size(), pair.second.size());
  if (actualNull) count = pair.second.size();
  if (expectedNull) count = actualNull ? 0 : pair.first.size();
  const unsigned offset = (flags & 8) != 0 ? UINT_MAX - 40 : 0;

  VOLTestHarness& log = harness();
  log.setLogLevel((flags & 1) != 0 ? VOLTestHarness::kLevelDetailed : VOLTestHarness::kLevelNormal);
  log.dumpByteDifferences(actual.get(), expected.get(), static_cast<unsigned>(count), offset);
  log.checkMemory("slices", actual.get(), expected.get(), static_cast<unsigned>(count));
  return 0;
}
