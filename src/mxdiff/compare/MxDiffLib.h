#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffVmdTolerances.h"
#include "mxdiff/mxdiff_export.h"

class MxDiffResult;
class MxFileHandle;
class MxInputFile;

/// Comparison functions shared by the engines and their callers: cleansing
/// and comparing texts. The file reading and writing kept here for callers
/// forward to MxFileContents and MxEncodedFileWriter.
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
  /// Reads the whole file into `buffer` (exactly `size` bytes, no terminator),
  /// whatever length the file system reports. False, with both left untouched,
  /// when the file cannot be read whole: errno is then ENOENT or ENOTDIR when it
  /// does not exist, and says why otherwise (EISDIR for a folder, EINVAL for
  /// another file that is not a regular one).
  static bool readFileIntoBuffer(const char* path, std::unique_ptr<char[]>& buffer, std::size_t& size);
  /// A copy of the NUL-terminated `in` (must not be null).
  static std::unique_ptr<char[]> strdupnew(const char* in);
  /// A file-missing result when a handle holds no file (the master is tested
  /// first and named when both are missing); null when both are open.
  static std::unique_ptr<MxDiffResult> checkOpenFiles(const std::string& masterName,
                                                      const std::string& actualName,
                                                      MxFileHandle& masterHandle, MxFileHandle& actualHandle);
  /// Null when `file` (the master or the actual of the pair) is readable;
  /// otherwise the result to report for the pair: file-missing naming the file
  /// when it does not exist, an error result saying why when it exists but
  /// cannot be read.
  static std::unique_ptr<MxDiffResult> checkInputFile(const std::string& masterName,
                                                      const std::string& actualName, const MxInputFile& file);
  /// Reads the whole text file `fileName`, the master or the actual of the
  /// pair, into `text` (NUL-terminated; `length` counts the bytes before the
  /// terminator, NUL bytes of the file's own among them). Null when it was
  /// read; otherwise the result of checkInputFile. Raises KELAssertError "File
  /// too large for text comparison ..." for a file of more than 2147483647
  /// bytes, before reading it when its reported length says so.
  static std::unique_ptr<MxDiffResult> readTextFile(const std::string& masterName,
                                                    const std::string& actualName,
                                                    const std::string& fileName,
                                                    std::unique_ptr<char[]>& text, std::size_t& length);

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
  /// followed). A cleansed text that cannot be written is skipped: the result
  /// is the comparison's all the same, and a caller that needs the files
  /// looks for them. A normalized failure takes over both buffers.
  static std::unique_ptr<MxDiffResult> textBufferComparison(const std::string& masterName,
                                                            const std::string& actualName,
                                                            std::unique_ptr<char[]>& masterBuffer,
                                                            std::unique_ptr<char[]>& currentBuffer,
                                                            const MxDiffNormalizationPatternList& patterns,
                                                            bool writeCleansedFiles);
  /// Compares the master file with the actual file, or with `actualText` (the
  /// actual output held in memory, NUL-terminated) when it is not null. A
  /// missing file gives a file-missing result, a file that exists but cannot
  /// be read an error result (see readTextFile). Files are compared whole,
  /// as read: a NUL byte inside one is a character like any other. Raises
  /// KELAssertError "File too large for text comparison ..." for a file of
  /// more than 2147483647 bytes, which the cleansing cannot take.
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
  /// leaves the file untouched. Otherwise as the overload below.
  static void writeEncodedStringToFile(const char* fname, const char* encoding, const char* str);
  /// Writes the `length` bytes at `str` (read in the platform default
  /// encoding; NUL bytes are characters like any other) to the file `fname`
  /// in `encoding`, replacing the file; an empty text leaves an empty file.
  /// Bytes that are not valid in the platform default encoding are written
  /// back unchanged to a byte-oriented encoding, so a text written in the
  /// platform default encoding is saved byte for byte. The file is replaced
  /// as KELFileReplacement does (a link there is replaced, never followed).
  /// Raises KELAssertError "KEL_ASSERT(bFileOpened);" when the file cannot be
  /// opened for writing (its folder is missing or closed to the process, a
  /// folder stands at its name), and one naming the file and the reason when
  /// it was opened but could not be written completely (a full disk).
  static void writeEncodedStringToFile(const char* fname, const char* encoding, const char* str,
                                       std::size_t length);

  // VMD comparison

  /// Compares the memory statistics of two VMD texts (NUL-terminated, may be
  /// null, left unchanged): the mapping modes must be equal, the cumulative
  /// virtual object counts within 20, the page outs within 2 and the counts of
  /// referenced objects equal. A malformed text differs; so does a text
  /// without the mapping mode, virtual objects and paging lines, such as an
  /// empty or null one. A failure's reason is MxDiffVmdFigure::whyDifferent.
  /// The names are only passed on to the result.
  static std::unique_ptr<MxDiffResult> vmdCompare(const std::string& masterName,
                                                  const std::string& actualName, const char* masterText,
                                                  const char* actualText);
  /// As above, for texts of known length that may hold NUL bytes of their own:
  /// such a byte is a character like any other and does not end the text.
  static std::unique_ptr<MxDiffResult> vmdCompare(const std::string& masterName,
                                                  const std::string& actualName, const char* masterText,
                                                  std::size_t masterLength, const char* actualText,
                                                  std::size_t actualLength);
  /// As above, with the figures compared within `tolerances`.
  static std::unique_ptr<MxDiffResult> vmdCompare(const std::string& masterName,
                                                  const std::string& actualName, const char* masterText,
                                                  std::size_t masterLength, const char* actualText,
                                                  std::size_t actualLength,
                                                  const MxDiffVmdTolerances& tolerances);
};
