/*
 * Locates where a failed pair first differs, as byte offsets and text positions in both stored
 * files. between scans two texts byte by byte; traced maps a position in normalized texts back to
 * each original through its trace; readStored and looksLikeText decide whether a stored file is
 * small enough and textual enough to explain.
 */
#include "mxdiff/compare/MxDiffFirstDifference.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "mxdiff/platform/MxFileContents.h"

namespace {

// Files larger than this are not read again to explain a failure.
constexpr std::uintmax_t kMaxStoredBytes = std::uintmax_t{64} * 1024 * 1024;
// Bytes at the start of a file that tell whether it is text.
constexpr std::size_t kTextSniffBytes = 8192;

// "12:24": line, then column, as MxDiffTextPosition holds them.
std::string lineAndColumn(const MxDiffTextPosition& place) {
  return std::to_string(place.line) + ":" + std::to_string(place.column);
}

}  // namespace

std::string MxDiffFirstDifference::describe() const {
  return "master line " + lineAndColumn(master) + ", actual line " + lineAndColumn(actual);
}

MxDiffFirstDifference MxDiffFirstDifference::between(std::string_view master, std::string_view actual) {
  const std::size_t shorter = std::min(master.size(), actual.size());
  // "abc" vs "abd" stops at 2; "ab" vs "abc" also gives 2, the shorter one's end.
  std::size_t position = 0;
  while (position < shorter && master[position] == actual[position]) ++position;
  return {position, position, MxDiffTextPosition::of(master, position),
          MxDiffTextPosition::of(actual, position)};
}

std::optional<MxDiffFirstDifference> MxDiffFirstDifference::traced(
    const MxDiffTracedNormalization& masterTrace, const MxDiffTracedNormalization& actualTrace,
    std::string_view master, std::string_view actual, std::string_view normalizedMaster,
    std::string_view normalizedActual, std::size_t position) {
  // The traces come from cleansing the stored files again; if they no longer produce the texts
  // compared, an offset would point to the wrong place.
  if (masterTrace.normalized() != normalizedMaster || actualTrace.normalized() != normalizedActual)
    return std::nullopt;
  // The same normalized position maps to different original bytes on each side, as normalization
  // may remove different amounts from each.
  const std::size_t masterOffset = masterTrace.originalOffset(position);
  const std::size_t actualOffset = actualTrace.originalOffset(position);
  return MxDiffFirstDifference{masterOffset, actualOffset, MxDiffTextPosition::of(master, masterOffset),
                               MxDiffTextPosition::of(actual, actualOffset)};
}

std::optional<std::string> MxDiffFirstDifference::readStored(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // A missing path, a directory or any other non-regular file gives nothing.
  if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // The size is checked before reading, so a file over 64 MiB is never loaded.
  if (error || size > kMaxStoredBytes) return std::nullopt;
  std::unique_ptr<char[]> buffer;
  std::size_t length = 0;
  if (!MxFileContents::readWhole(path.c_str(), buffer, length)) return std::nullopt;
  return std::string(buffer.get(), length);
}

bool MxDiffFirstDifference::looksLikeText(std::string_view bytes) {
  // Only the first 8192 bytes are searched: a NUL later on still counts as text, and an empty text
  // is text.
  return bytes.substr(0, kTextSniffBytes).find('\0') == std::string_view::npos;
}
