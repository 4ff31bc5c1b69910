#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "mxdiff/compare/MxDiffComparisonVerdict.h"
#include "mxdiff/compare/MxDiffFloatComparison.h"
#include "mxdiff/mxdiff_export.h"

class MxDiffJsonRedactor;

/// How two JSON documents are compared.
struct MXDIFF_API MxDiffJsonSettings {
  /// Numbers are equal within this many significant digits of the master's
  /// value (see MxDiffFloatComparison).
  int significantDigits = MxDiffFloatComparison::kDefaultSignificantDigits;
  /// Values replaced in both documents before they are compared, by JSON
  /// Pointer ("/meta/generated"), in which a step "*" stands for any one key
  /// or index and "**" for any number of steps ("/rows/*/id", "**/timestamp").
  std::vector<std::string> redactions;
};

/// Compares two JSON documents as values (nlohmann::json): the order of the
/// keys of an object plays no part, arrays compare in order, numbers within
/// the significant digits, strings byte for byte, and a value of another type
/// always differs. A document nested deeper than kMaxDepth levels is not read.
/// A difference names the first JSON Pointer that differs, in document order
/// (keys of an object in byte order), and both values:
///   /rows/3/amount: 773150 vs 773510
/// followed by " (and N more differences)" when there are more.
class MXDIFF_API MxDiffJsonComparison {
 public:
  /// The deepest nesting of arrays and objects read, as for XML elements.
  static constexpr std::size_t kMaxDepth = 10000;
  /// What a redacted value becomes in both documents.
  static constexpr const char* kRedacted = "(redacted)";

  /// Raises KELAssertError for significant digits out of MxDiffFloatComparison's
  /// range and for a redaction that is not a JSON Pointer (see checkRedaction).
  explicit MxDiffJsonComparison(MxDiffJsonSettings settings = MxDiffJsonSettings());
  ~MxDiffJsonComparison();

  const MxDiffJsonSettings& getSettings() const { return m_settings; }

  /// Why `pointer` cannot be a redaction; empty when it can: it must be empty
  /// (the whole document) or start with "/" or "**", and "~" may only start
  /// the escapes "~0" and "~1".
  static std::string checkRedaction(const std::string& pointer);

  /// Compares the JSON texts `master` and `actual`; a text that does not parse
  /// (with the parser's line and column) or nests too deep is Unreadable.
  /// Never throws for bad input.
  MxDiffComparisonVerdict compare(const char* master, std::size_t masterLength, const char* actual,
                                  std::size_t actualLength) const;

 private:
  MxDiffJsonSettings m_settings;
  MxDiffFloatComparison m_numbers;
  std::unique_ptr<const MxDiffJsonRedactor> m_redactor;
};
