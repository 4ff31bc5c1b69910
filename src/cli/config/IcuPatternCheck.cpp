/*
 * Compiles the pattern with ICU only to learn whether it compiles; the unique_ptr releases the
 * compiled pattern at once. A failure becomes ICU's error name plus the parse position.
 */
#include "cli/config/IcuPatternCheck.h"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <memory>

namespace mxcli {

std::optional<std::string> icuRefusal(const std::string& pattern) {
  UParseError place{};
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, place, status));
  if (U_SUCCESS(status)) return std::nullopt;
  std::string refusal = u_errorName(status);
  // A negative offset means ICU gave no position, and only the error name is returned.
  if (place.offset >= 0) {
    refusal += " at character " + std::to_string(place.offset);
    if (place.line > 1) refusal += " of line " + std::to_string(place.line);
  }
  return refusal;
}

}  // namespace mxcli
