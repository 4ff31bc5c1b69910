#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

class MxDiffResult;

/// The two texts of a comparison, NUL-terminated, with their lengths.
using MxDiffTextPairComparison = std::function<std::unique_ptr<MxDiffResult>(
    const char* master, std::size_t masterLength, const char* actual, std::size_t actualLength)>;

/// Reads the master file and the actual output (`actualStream` when it is not
/// null, else the file) and hands both texts to `compare`. A file that is
/// missing or cannot be read gives its result instead (see
/// MxDiffLib::readTextFile); with the output in memory only the master file counts.
std::unique_ptr<MxDiffResult> compareTextPair(const std::string& masterFile, const std::string& actualFile,
                                              std::stringstream* actualStream,
                                              const MxDiffTextPairComparison& compare);
