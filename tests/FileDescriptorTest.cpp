/*
 * Checks that KELFileDescriptor owns one POSIX file descriptor: it cannot be copied, moves without
 * throwing, closes what it holds exactly once and treats -1 as holding nothing. Descriptors come
 * from opening /dev/null, and whether a number is still open is asked of the kernel through fcntl,
 * so the tests observe real closes rather than the object's own state.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <type_traits>
#include <utility>

#include "mxdiff/platform/KELFileDescriptor.h"

namespace {

// A copy would give two owners that both close the same number.
static_assert(!std::is_copy_constructible_v<KELFileDescriptor> &&
              !std::is_copy_assignable_v<KELFileDescriptor>);
static_assert(std::is_nothrow_move_constructible_v<KELFileDescriptor> &&
              std::is_nothrow_move_assignable_v<KELFileDescriptor>);
static_assert(std::is_nothrow_destructible_v<KELFileDescriptor>);

// O_CLOEXEC keeps the descriptor from being inherited by programs started with exec.
int openNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

// F_GETFD fails with -1 for a number that is not open.
bool isOpen(int descriptor) { return fcntl(descriptor, F_GETFD) != -1; }

// The number a closed descriptor had goes to the next file opened: a second
// close of it would close that file.
TEST(KELFileDescriptor, ClosesOnceAfterAMoveAndTheMovedFromOneNever) {
  KELFileDescriptor original(openNull());
  const int number = original.get();
  ASSERT_GE(number, 0);
  {
    const KELFileDescriptor moved(std::move(original));
    EXPECT_EQ(original.get(), -1);  // NOLINT(bugprone-use-after-move): a moved-from descriptor holds none
    EXPECT_EQ(moved.get(), number);
    EXPECT_TRUE(isOpen(number));
  }
  EXPECT_FALSE(isOpen(number));

  // POSIX hands out the lowest free number, so this file reuses the number just closed; the assert
  // checks that it does.
  const KELFileDescriptor nextFile(openNull());
  ASSERT_EQ(nextFile.get(), number);
  // Neither reset nor assignment on the moved-from object may close that number again, because it
  // now belongs to nextFile.
  original.reset();
  original = KELFileDescriptor();
  EXPECT_TRUE(isOpen(number));
}

TEST(KELFileDescriptor, MoveAssignmentClosesWhatItHeldAndTakesTheOther) {
  KELFileDescriptor target(openNull());
  KELFileDescriptor source(openNull());
  const int targetNumber = target.get();
  const int sourceNumber = source.get();
  // Move assignment closes the target's own descriptor and takes the source's.
  target = std::move(source);
  EXPECT_FALSE(isOpen(targetNumber));
  EXPECT_EQ(target.get(), sourceNumber);
  EXPECT_EQ(source.get(), -1);  // NOLINT(bugprone-use-after-move): a moved-from descriptor holds none
  EXPECT_TRUE(isOpen(sourceNumber));
}

TEST(KELFileDescriptor, ReleaseHandsTheDescriptorOnOpen) {
  int number = -1;
  {
    KELFileDescriptor descriptor(openNull());
    // After release the object no longer owns the number, so leaving the scope does not close it
    // and the caller must.
    number = descriptor.release();
    EXPECT_EQ(descriptor.get(), -1);
  }
  ASSERT_TRUE(isOpen(number));
  EXPECT_EQ(::close(number), 0);
}

TEST(KELFileDescriptor, ANegativeNumberIsNone) {
  // A negative number such as -5 is stored as -1, the same as a default-constructed descriptor.
  const KELFileDescriptor none(-5);
  EXPECT_EQ(none.get(), -1);
  EXPECT_EQ(KELFileDescriptor().get(), -1);
}

}  // namespace
