/*
 * Compares two NUL-terminated texts by the numbers in them, ignoring everything between.
 * findNumber scans with the parse helpers, which chain sign, digits, point and exponent;
 * extractNumber reads the span's value. judge walks the numbers of both texts in pairs: the first
 * pair outside the tolerance gives ValueDiffers, a text with numbers left over gives CountDiffers,
 * and each carries an explanation. performStringDiff turns the verdict into a result object, and
 * whyDifferent returns only the explanation. The tolerance of a pair is 10 to the power of the
 * master value's decimal exponent minus the significant digits.
 */
#include "mxdiff/compare/MxDiffFloatComparison.h"

#include <cmath>
#include <cstring>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>

#include "mxdiff/compare/MxDiffTracedNormalization.h"
#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELGuard.h"

namespace {
// ASCII digits only, so the scan does not depend on the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }
bool isNumberStart(char c) { return isSign(c) || isDigit(c) || c == '.'; }

/// A number of a text: its span and its value.
struct FoundNumber {
  const char* start = nullptr;
  const char* end = nullptr;
  double value = 0.0;
};

/// The number as written; a run of digits long enough to fill a screen by its start.
std::string shown(const FoundNumber& number) {
  // A number of 30 digits is shown as its first 24 and "...".
  constexpr std::size_t kShownBytes = 24;
  const std::string_view written(number.start, static_cast<std::size_t>(number.end - number.start));
  return written.size() > kShownBytes ? std::string(written.substr(0, kShownBytes)) + "..."
                                      : std::string(written);
}

/// Where `number` starts in `text`: "line 3:7".
std::string placeOf(const char* text, const FoundNumber& number) {
  // The view ends at the number's end, so the position is counted from the text's start up to the
  // number's first byte.
  const MxDiffTextPosition position =
      MxDiffTextPosition::of(std::string_view(text, static_cast<std::size_t>(number.end - text)),
                             static_cast<std::size_t>(number.start - text));
  return "line " + std::to_string(position.line) + ':' + std::to_string(position.column);
}

/// Three significant digits, in the C locale's format: 1.5, 0.001, 1e-14.
std::string formatted(double value) {
  std::ostringstream out;
  // The classic locale keeps '.' as the decimal point whatever the global locale is.
  out.imbue(std::locale::classic());
  out << std::setprecision(3) << value;
  return out.str();
}

std::string numbers(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " number" : " numbers");
}
}  // namespace

MxDiffFloatComparison::ParserResults::ParserResults(const char* end, bool success)
    : m_end(end), m_success(success) {}

MxDiffFloatComparison::MxDiffFloatComparison() = default;

MxDiffFloatComparison::MxDiffFloatComparison(int significantDigits) : m_significantDigits(significantDigits) {
  // Significant digits range from 1 to kMostSignificantDigits.
  KEL_ASSERT(significantDigits >= 1 && significantDigits <= kMostSignificantDigits);
}

MxDiffFloatComparison::~MxDiffFloatComparison() = default;

std::unique_ptr<MxDiffResult> MxDiffFloatComparison::performStringDiff(const std::string& masterName,
                                                                       const std::string& actualName,
                                                                       const char* master,
                                                                       const char* actual) {
  KEL_ASSERT(master && actual);
  return KEL_GUARDED([&]() -> std::unique_ptr<MxDiffResult> {
    std::string why;
    // A value outside the tolerance gives MxDiffResultFail, a count mismatch MxDiffResultFailDiff,
    // and only Equal a pass.
    switch (judge(master, actual, why)) {
      case Verdict::Equal:
        break;
      case Verdict::ValueDiffers:
        return std::make_unique<MxDiffResultFail>(masterName, actualName, why);
      case Verdict::CountDiffers:
        return std::make_unique<MxDiffResultFailDiff>(masterName, actualName, why);
    }
    return std::make_unique<MxDiffResultPass>(masterName, actualName);
  });
}

std::string MxDiffFloatComparison::whyDifferent(const char* master, const char* actual) const {
  KEL_ASSERT(master && actual);
  return KEL_GUARDED([&] {
    std::string why;
    judge(master, actual, why);
    return why;
  });
}

MxDiffFloatComparison::Verdict MxDiffFloatComparison::judge(const char* master, const char* actual,
                                                            std::string& why) const {
  // The parse helpers stop at the NUL rather than at these ends, so both texts must be
  // NUL-terminated; here the two stops coincide.
  const char* const masterEnd = master + std::strlen(master);
  const char* const actualEnd = actual + std::strlen(actual);
  const auto next = [](const char* from, const char* end) -> std::optional<FoundNumber> {
    FoundNumber number;
    if (!findNumber(from, end, number.start, number.end)) return std::nullopt;
    number.value = extractNumber(number.start, number.end);
    return number;
  };
  const auto countFrom = [](const char* from, const char* end) {
    std::size_t count = 0;
    bool found = true;
    double value = 0.0;
    while ((from = findNextNumber(from, end, found, value)), found) ++count;
    return count;
  };
  const char* masterCursor = master;
  const char* actualCursor = actual;
  // `pair` counts from 1. With 3 significant digits, master "a 1.5 b 2" and actual "1.5 3": pair 1
  // matches, pair 2 differs by 1, more than the tolerance 0.001 of 2.
  for (std::size_t pair = 1;; ++pair) {
    const std::optional<FoundNumber> masterNumber = next(masterCursor, masterEnd);
    const std::optional<FoundNumber> actualNumber = next(actualCursor, actualEnd);
    if (!masterNumber && !actualNumber) return Verdict::Equal;
    if (masterNumber && actualNumber) {
      if (!compare(masterNumber->value, actualNumber->value)) {
        why = "number " + std::to_string(pair) + ", master " + placeOf(master, *masterNumber) + ", actual " +
              placeOf(actual, *actualNumber) + ": " + shown(*masterNumber) + " vs " + shown(*actualNumber) +
              " differ by " + formatted(std::fabs(masterNumber->value - actualNumber->value));
        // An infinite master has no tolerance: toleranceOf would reach getExponent, which accepts
        // only finite values.
        if (std::isfinite(masterNumber->value)) {
          why += ", more than the tolerance " + formatted(toleranceOf(masterNumber->value)) + " at " +
                 std::to_string(m_significantDigits) + " significant digits";
        }
        return Verdict::ValueDiffers;
      }
      // Each scan resumes after the number just read, so "1.2.3" yields 1.2 and then 0.3, and
      // "1-2" yields 1 and then -2.
      masterCursor = masterNumber->end;
      actualCursor = actualNumber->end;
      continue;
    }
    // Exactly one side has a number here. Master "1 2 3" and actual "1": at pair 2 the master has
    // the 2, countFrom finds one more, so longerCount is 3 and the text reads "master has 3
    // numbers, actual 1: master's number 2, 2 at …, has no counterpart".
    const bool masterLonger = masterNumber.has_value();
    const char* const longer = masterLonger ? master : actual;
    const FoundNumber& leftOver = masterLonger ? *masterNumber : *actualNumber;
    const std::size_t longerCount = pair + countFrom(leftOver.end, masterLonger ? masterEnd : actualEnd);
    why = "master has " + numbers(masterLonger ? longerCount : pair - 1) + ", actual " +
          std::to_string(masterLonger ? pair - 1 : longerCount) + ": " +
          (masterLonger ? "master" : "actual") + "'s number " + std::to_string(pair) + ", " +
          shown(leftOver) + " at " + placeOf(longer, leftOver) + ", has no counterpart";
    return Verdict::CountDiffers;
  }
}

bool MxDiffFloatComparison::compare(double master, double actual) const {
  // NaN is never equal, not even to NaN.
  if (std::isnan(master) || std::isnan(actual)) return false;
  if (master == actual) return true;  // also two equal infinities
  // An infinite master is equal only to the same infinity, caught just above.
  if (!std::isfinite(master)) return false;
  return std::fabs(master - actual) <= toleranceOf(master);
}

double MxDiffFloatComparison::toleranceOf(double master) const {
  // Master 123.4 at 3 digits: exponent 2, tolerance 10^-1 = 0.1, so 123.45 passes and 123.6 fails;
  // master 0 gives 10^-3.
  return std::pow(10.0, getExponent(master) - m_significantDigits);
}

int MxDiffFloatComparison::getExponent(double f) {
  KEL_ASSERT(std::isfinite(f));
  // log10 of zero is minus infinity, so zero is given exponent 0.
  if (f == 0.0) return 0;
  return static_cast<int>(std::floor(std::log10(std::fabs(f))));
}

MxDiffFloatComparison::ParserResults MxDiffFloatComparison::parseSign(const char* text) {
  KEL_ASSERT(text);
  // Reports whether a sign was consumed; the position moves past it only then.
  return isSign(*text) ? ParserResults(text + 1, true) : ParserResults(text, false);
}

MxDiffFloatComparison::ParserResults MxDiffFloatComparison::parseDecimal(const char* text) {
  KEL_ASSERT(text);
  return *text == '.' ? ParserResults(text + 1, true) : ParserResults(text, false);
}

MxDiffFloatComparison::ParserResults MxDiffFloatComparison::parseDigits(const char* text) {
  KEL_ASSERT(text);
  const char* end = text;
  while (isDigit(*end)) ++end;  // the NUL ends every run
  return ParserResults(end, end != text);
}

MxDiffFloatComparison::ParserResults MxDiffFloatComparison::parseMantissa(const char* text) {
  KEL_ASSERT(text);
  // "-.5": sign, no integer digits, point, fraction digit 5, so a number; "-." has no digits on
  // either side and fails at `text`.
  const ParserResults integerPart = parseDigits(parseSign(text).m_end);
  const ParserResults fractionPart = parseDigits(parseDecimal(integerPart.m_end).m_end);
  // With integer digits, a point with no digits after still belongs: "5." ends after the point.
  if (integerPart.m_success || fractionPart.m_success) return ParserResults(fractionPart.m_end, true);
  return ParserResults(text, false);
}

MxDiffFloatComparison::ParserResults MxDiffFloatComparison::parseExponent(const char* text) {
  KEL_ASSERT(text);
  if (*text != 'e' && *text != 'E') return ParserResults(text, false);
  // Without exponent digits the end stays after the marker and any sign, as in "5e-"; parseNumber
  // keeps that end, and extractNumber trims it again.
  return parseDigits(parseSign(text + 1).m_end);
}

MxDiffFloatComparison::ParserResults MxDiffFloatComparison::parseNumber(const char* text) {
  const ParserResults mantissa = parseMantissa(text);
  if (!mantissa.m_success) return mantissa;
  // A marker without exponent digits still belongs to the number.
  return ParserResults(parseExponent(mantissa.m_end).m_end, true);
}

bool MxDiffFloatComparison::findNumber(const char* start, const char* end, const char*& numStart,
                                       const char*& numEnd) {
  // A failed parse consumes at most a sign and a point, so the scan stays linear.
  for (const char* p = start; p < end; ++p) {
    // A failed parse at a sign or point moves on by one byte, so "x-y" finds nothing and the scan
    // goes on.
    if (!isNumberStart(*p)) continue;
    const ParserResults number = parseNumber(p);
    if (number.m_success) {
      numStart = p;
      numEnd = number.m_end;
      return true;
    }
  }
  numStart = nullptr;
  numEnd = nullptr;
  return false;
}

const char* MxDiffFloatComparison::findNextNumber(const char* start, const char* end, bool& found,
                                                  double& value) {
  const char* numStart = nullptr;
  const char* numEnd = nullptr;
  found = findNumber(start, end, numStart, numEnd);
  // Returning `end` puts the caller's cursor at the end, so a later call finds nothing.
  if (!found) return end;
  value = extractNumber(numStart, numEnd);
  return numEnd;
}

double MxDiffFloatComparison::extractNumber(const char* start, const char* end) {
  KEL_ASSERT(start);
  KEL_ASSERT(end);
  // An exponent marker without digits, with its sign, is not part of the value:
  // "5e-" reads as 5. Only such a marker can end a number in a sign or an "e".
  if (end > start && isSign(end[-1])) --end;
  if (end > start && (end[-1] == 'e' || end[-1] == 'E')) --end;
  // The span is read from a copy, so the caller's text is never written to.
  std::istringstream stream(std::string(start, end));
  // The classic locale reads '.' as the decimal point regardless of the global locale.
  stream.imbue(std::locale::classic());
  double value = 0.0;
  stream >> value;  // out of range: the largest finite value of that sign
  return value;
}
