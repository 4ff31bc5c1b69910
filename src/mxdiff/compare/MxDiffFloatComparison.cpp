#include "mxdiff/compare/MxDiffFloatComparison.h"

#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

#include "mxdiff/engine/MxDiffResultFailDiff.h"
#include "mxdiff/engine/MxDiffResultPass.h"
#include "mxdiff/platform/KELAssert.h"
#include "mxdiff/platform/KELGuard.h"

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }
bool isNumberStart(char c) { return isSign(c) || isDigit(c) || c == '.'; }
}  // namespace

MxDiffFloatComparison::ParserResults::ParserResults(const char* end, bool success)
    : m_end(end), m_success(success) {}

MxDiffFloatComparison::MxDiffFloatComparison() = default;

MxDiffFloatComparison::MxDiffFloatComparison(int significantDigits) : m_significantDigits(significantDigits) {
  KEL_ASSERT(significantDigits >= 1 && significantDigits <= kMostSignificantDigits);
}

MxDiffFloatComparison::~MxDiffFloatComparison() = default;

std::unique_ptr<MxDiffResult> MxDiffFloatComparison::performStringDiff(const std::string& masterName,
                                                                       const std::string& actualName,
                                                                       const char* master,
                                                                       const char* actual) {
  KEL_ASSERT(master && actual);
  return KEL_GUARDED([&]() -> std::unique_ptr<MxDiffResult> {
    const char* const masterEnd = master + std::strlen(master);
    const char* const actualEnd = actual + std::strlen(actual);
    const char* masterCursor = master;
    const char* actualCursor = actual;
    for (;;) {
      bool masterFound = false;
      bool actualFound = false;
      double masterValue = 0.0;
      double actualValue = 0.0;
      masterCursor = findNextNumber(masterCursor, masterEnd, masterFound, masterValue);
      actualCursor = findNextNumber(actualCursor, actualEnd, actualFound, actualValue);
      if (masterFound && actualFound) {
        if (!compare(masterValue, actualValue)) {
          return std::make_unique<MxDiffResultFail>(masterName, actualName);
        }
      } else if (masterFound || actualFound) {
        return std::make_unique<MxDiffResultFailDiff>(masterName, actualName);
      } else {
        return std::make_unique<MxDiffResultPass>(masterName, actualName);
      }
    }
  });
}

bool MxDiffFloatComparison::compare(double master, double actual) const {
  if (std::isnan(master) || std::isnan(actual)) return false;
  if (master == actual) return true;  // also two equal infinities
  if (!std::isfinite(master)) return false;
  const double tolerance = std::pow(10.0, getExponent(master) - m_significantDigits);
  return std::fabs(master - actual) <= tolerance;
}

int MxDiffFloatComparison::getExponent(double f) {
  KEL_ASSERT(std::isfinite(f));
  if (f == 0.0) return 0;
  return static_cast<int>(std::floor(std::log10(std::fabs(f))));
}

MxDiffFloatComparison::ParserResults MxDiffFloatComparison::parseSign(const char* text) {
  KEL_ASSERT(text);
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
  const ParserResults integerPart = parseDigits(parseSign(text).m_end);
  const ParserResults fractionPart = parseDigits(parseDecimal(integerPart.m_end).m_end);
  if (integerPart.m_success || fractionPart.m_success) return ParserResults(fractionPart.m_end, true);
  return ParserResults(text, false);
}

MxDiffFloatComparison::ParserResults MxDiffFloatComparison::parseExponent(const char* text) {
  KEL_ASSERT(text);
  if (*text != 'e' && *text != 'E') return ParserResults(text, false);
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
  stream.imbue(std::locale::classic());
  double value = 0.0;
  stream >> value;  // out of range: the largest finite value of that sign
  return value;
}
