#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/mxdiff_export.h"

class MxDiffResult;
class MxFileHandle;

/// Comparison functions shared by the engines and their callers: reading
/// files whole, and cleansing and comparing texts.
///
/// Text buffers are NUL-terminated arrays owned by a std::unique_ptr<char[]>;
/// functions that rewrite a text replace the array its owner holds. Results
/// are new objects owned by the caller.
class MXDIFF_API MxDiffLib {
 public:
  /// The difference position that means "no difference".
  static constexpr unsigned int NO_DIFFERENCE = 0xFFFFFFFFu;

  MxDiffLib();
  virtual ~MxDiffLib();

  // File reading

  /// Length in bytes of the file behind `fp` (must not be null); 0 when it is
  /// not a regular file or cannot seek to its end. The stream position is left
  /// where it was.
  static std::uint64_t getFileLength(std::FILE* fp);
  /// Everything from the stream's position to its end, NUL-terminated. Raises
  /// KELAssertError "Unable to read all of the contents of file " when the
  /// stream fails or holds more than was measured.
  static std::unique_ptr<char[]> slurpFile(MxFileHandle& fh);
  /// As slurpFile(fh), and sets `length` to the number of bytes read (without
  /// the terminator): the text may hold NUL bytes of its own.
  static std::unique_ptr<char[]> slurpFile(MxFileHandle& fh, std::size_t& length);
  /// Reads the whole file into `buffer` (exactly `size` bytes, no terminator).
  /// False, with both left untouched, when the file cannot be opened or not
  /// all of it can be read.
  static bool readFileIntoBuffer(const char* path, std::unique_ptr<char[]>& buffer, std::size_t& size);
  /// A copy of the NUL-terminated `in` (must not be null).
  static std::unique_ptr<char[]> strdupnew(const char* in);
  /// A file-missing result when a handle holds no file (the master is tested
  /// first and named when both are missing); null when both are open.
  static std::unique_ptr<MxDiffResult> checkOpenFiles(const std::string& masterName,
                                                      const std::string& actualName,
                                                      MxFileHandle& masterHandle, MxFileHandle& actualHandle);

  // Text comparison

  /// Byte index of the first difference of two NUL-terminated texts, or
  /// NO_DIFFERENCE; a proper prefix differs at its own length.
  static unsigned int compareStrings(const char* masterBuffer, const char* currentBuffer);
  /// Removes every carriage return from both texts, then applies `patterns`
  /// in order to both. Both buffers must hold texts; neither changes when an
  /// error is raised. Raises KELAssertError "Text too long for regular
  /// expression normalization" for a text of more than 2147483647 bytes.
  static void cleanse(std::unique_ptr<char[]>& masterBuffer, std::unique_ptr<char[]>& currentBuffer,
                      const MxDiffNormalizationPatternList& patterns);
  /// Cleanses and compares two texts; with `writeCleansedFiles`, also writes
  /// the cleansed texts to masterName + ".cleansed" and actualName +
  /// ".cleansed" (as KELFileReplacement does: a link there is replaced, never
  /// followed); raises KELAssertError naming the file and the reason when one
  /// cannot be written. A normalized failure takes over both buffers.
  static std::unique_ptr<MxDiffResult> textBufferComparison(const std::string& masterName,
                                                            const std::string& actualName,
                                                            std::unique_ptr<char[]>& masterBuffer,
                                                            std::unique_ptr<char[]>& currentBuffer,
                                                            const MxDiffNormalizationPatternList& patterns,
                                                            bool writeCleansedFiles);
  /// Compares the master file with the actual file, or with `actualText` (the
  /// actual output held in memory, NUL-terminated) when it is not null. A
  /// missing file gives a file-missing result. Files are compared whole: a NUL
  /// byte inside one is a character like any other. Raises KELAssertError
  /// "File too large for text comparison ..." before reading a file of more
  /// than 2147483647 bytes, which the cleansing cannot take.
  static std::unique_ptr<MxDiffResult> textFileComparison(const std::string& masterName,
                                                          const std::string& actualName,
                                                          const MxDiffNormalizationPatternList& patterns,
                                                          bool writeCleansedFiles, const char* actualText);
  /// As above, with an in-memory actual text of `actualLength` bytes that may
  /// hold NUL bytes of its own (`actualText[actualLength]` must be readable
  /// and is not compared).
  static std::unique_ptr<MxDiffResult> textFileComparison(const std::string& masterName,
                                                          const std::string& actualName,
                                                          const MxDiffNormalizationPatternList& patterns,
                                                          bool writeCleansedFiles, const char* actualText,
                                                          std::size_t actualLength);
  /// Pass for NO_DIFFERENCE; otherwise a normalized failure that takes over
  /// both buffers when `normalized`, else a plain contents-differ result that
  /// leaves them with the caller.
  static std::unique_ptr<MxDiffResult> createComparisonResult(const std::string& masterName,
                                                              const std::string& actualName,
                                                              std::unique_ptr<char[]>& masterBuffer,
                                                              std::unique_ptr<char[]>& currentBuffer,
                                                              unsigned int diffPosition, bool normalized);
  /// Writes the NUL-terminated `str` (read in the platform default encoding)
  /// to the file `fname` in `encoding`, replacing the file. An empty `str`
  /// leaves the file untouched. The file is replaced as KELFileReplacement
  /// does (a link there is replaced, never followed). Raises KELAssertError
  /// naming the file and the reason when it cannot be written completely.
  static void writeEncodedStringToFile(const char* fname, const char* encoding, const char* str);
  /// Writes the `length` bytes at `str` (read in the platform default
  /// encoding; NUL bytes are characters like any other) to the file `fname`
  /// in `encoding`, replacing the file; an empty text leaves an empty file.
  /// Bytes that are not valid in the platform default encoding are written
  /// back unchanged to a byte-oriented encoding, so a text written in the
  /// platform default encoding is saved byte for byte. The file is replaced
  /// as KELFileReplacement does (a link there is replaced, never followed).
  /// Raises KELAssertError naming the file and the reason when it cannot be
  /// written completely.
  static void writeEncodedStringToFile(const char* fname, const char* encoding, const char* str,
                                       std::size_t length);

  // VMD comparison

  /// Compares the memory statistics of two VMD texts (NUL-terminated, may be
  /// null, left unchanged): the mapping modes must be equal, the cumulative
  /// virtual object counts within 20, the page outs within 2 and the counts of
  /// referenced objects equal. A malformed text differs. The names are only
  /// passed on to the result.
  static std::unique_ptr<MxDiffResult> vmdCompare(const std::string& masterName,
                                                  const std::string& actualName, const char* masterText,
                                                  const char* actualText);
};
