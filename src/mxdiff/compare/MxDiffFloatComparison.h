#pragma once

#include <memory>
#include <string>

#include "mxdiff/mxdiff_export.h"

class MxDiffResult;

/// Decides whether two texts carry the same sequence of numbers, each pair
/// equal within about fourteen significant digits of the master's value (or
/// as many as the comparison is built with). Text between the numbers plays no part.
///
/// A number is an optional sign, digits with an optional decimal point (at
/// least one digit on either side of it) and an optional exponent. A sign
/// always belongs to the number after it, so "2010-05-06" holds 2010, -5 and
/// -6. An exponent marker without digits ("5e", "5e-") belongs to the number
/// but adds nothing to its value.
class MXDIFF_API MxDiffFloatComparison {
 public:
  /// Outcome of one parse step.
  struct ParserResults {
    ParserResults(const char* end, bool success);
    /// Just past what the step consumed; where it started when it found nothing.
    const char* m_end;
    /// Whether the element the step looks for was present.
    bool m_success;
  };

  /// Compares within kDefaultSignificantDigits.
  MxDiffFloatComparison();
  /// Compares within `significantDigits` (1 to kMostSignificantDigits): two
  /// values are equal when they differ by at most 10^(e - significantDigits),
  /// e being the decimal exponent of the master's value. Raises KELAssertError
  /// for another number.
  explicit MxDiffFloatComparison(int significantDigits);
  virtual ~MxDiffFloatComparison();

  static constexpr int kDefaultSignificantDigits = 14;
  /// More digits than a double holds would make every difference count.
  static constexpr int kMostSignificantDigits = 17;

  int getSignificantDigits() const { return m_significantDigits; }

  /// Compares the numbers of two NUL-terminated texts in order. Returns a pass
  /// when all pairs agree (also when neither text holds a number), a plain
  /// failure when a pair differs beyond the tolerance, and a contents-differ
  /// failure when one text holds more numbers than the other; either failure
  /// gives whyDifferent as its reason. The texts are only read. Raises
  /// KELAssertError when either text is null.
  std::unique_ptr<MxDiffResult> performStringDiff(const std::string& masterName,
                                                  const std::string& actualName, const char* master,
                                                  const char* actual);

  /// Why performStringDiff finds the numbers of the two NUL-terminated texts
  /// different; empty exactly when it finds them equal. Names the first pair
  /// beyond the tolerance, where each number starts (line:column, counted
  /// from 1, columns in characters) and the tolerance:
  ///   number 2, master line 3:7, actual line 3:9: 1523.4 vs 1524.9 differ by
  ///   1.5, more than the tolerance 1 (3 significant digits of 1523.4)
  /// or, when one text runs out of numbers first, how many each holds and the
  /// first number left over:
  ///   master has 3 numbers, actual 2: master's number 3, 7.5 at line 4:1, has no counterpart
  /// Raises KELAssertError when either text is null.
  std::string whyDifferent(const char* master, const char* actual) const;

  /// Whether the value `actual` equals the value `master` within the
  /// tolerance; NaN equals nothing, an infinity only itself.
  bool valuesEqual(double master, double actual) const { return compare(master, actual); }

 private:
  enum class Verdict { Equal, ValueDiffers, CountDiffers };
  /// Reads the numbers of both texts side by side; `why` becomes whyDifferent's text.
  Verdict judge(const char* master, const char* actual, std::string& why) const;

  bool compare(double master, double actual) const;
  /// How far a number may lie from the finite `master` and still equal it.
  double toleranceOf(double master) const;
  static int getExponent(double f);

  static ParserResults parseSign(const char* text);
  static ParserResults parseDecimal(const char* text);
  static ParserResults parseDigits(const char* text);
  static ParserResults parseMantissa(const char* text);
  static ParserResults parseExponent(const char* text);
  static ParserResults parseNumber(const char* text);

  static bool findNumber(const char* start, const char* end, const char*& numStart, const char*& numEnd);
  /// The next number from `start`: `found` says whether there is one; if so,
  /// `value` becomes its value and the result is just past it, else `value`
  /// stays and the result is `end`.
  static const char* findNextNumber(const char* start, const char* end, bool& found, double& value);
  static double extractNumber(const char* start, const char* end);

  int m_significantDigits = kDefaultSignificantDigits;
};
