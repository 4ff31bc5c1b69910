#include "mxdiff/compare/MxDiffUserRule.h"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <cctype>
#include <cstddef>

namespace {

std::unique_ptr<icu::RegexPattern> compiled(const std::string& pattern, UParseError& place,
                                            UErrorCode& status) {
  return std::unique_ptr<icu::RegexPattern>(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, place, status));
}

// The number of the first "$N" in `replacement` whose first digit already
// names a group beyond the pattern's `groups` (ICU reads no further digits).
std::string firstMissingGroup(const std::string& replacement, int32_t groups) {
  for (std::size_t at = 0; at + 1 < replacement.size(); ++at) {
    if (replacement[at] == '\\') {
      ++at;
      continue;
    }
    const char next = replacement[at + 1];
    if (replacement[at] == '$' && std::isdigit(static_cast<unsigned char>(next)) != 0 && next - '0' > groups)
      return std::string(1, next);
  }
  return "?";
}

}  // namespace

std::optional<std::string> MxDiffUserRule::patternRefusal(const std::string& pattern) {
  UParseError place{};
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<icu::RegexPattern> regex = compiled(pattern, place, status);
  if (U_SUCCESS(status)) return std::nullopt;
  std::string refusal = u_errorName(status);
  if (place.offset >= 0) {
    refusal += " at character " + std::to_string(place.offset);
    if (place.line > 1) refusal += " of line " + std::to_string(place.line);
  }
  return refusal;
}

std::optional<std::string> MxDiffUserRule::replacementRefusal(const std::string& pattern,
                                                              const std::string& replacement) {
  UParseError place{};
  UErrorCode status = U_ZERO_ERROR;
  // The pattern or nothing: it matches the empty text with the pattern's own
  // groups, numbered and named as in the pattern, so ICU reads the
  // replacement exactly as it will for a real match.
  const std::unique_ptr<icu::RegexPattern> probe = compiled("(?:" + pattern + ")|", place, status);
  // A pattern that the wrapping changes (an unterminated \Q) is not probed.
  if (U_FAILURE(status)) return std::nullopt;
  const std::unique_ptr<icu::RegexMatcher> matcher(probe->matcher(icu::UnicodeString(), status));
  if (U_FAILURE(status) || !matcher->find(status)) return std::nullopt;
  icu::UnicodeString result;
  matcher->appendReplacement(result, icu::UnicodeString::fromUTF8(replacement), status);
  if (U_SUCCESS(status)) return std::nullopt;
  if (status == U_INDEX_OUTOFBOUNDS_ERROR) {
    return "names capture group " + firstMissingGroup(replacement, matcher->groupCount()) +
           "; the pattern has " + std::to_string(matcher->groupCount());
  }
  return std::string(u_errorName(status));
}

std::unique_ptr<MxDiffNormalizationPattern> MxDiffUserRule::build(const std::string& name,
                                                                  const std::string& pattern,
                                                                  const std::string& replacement,
                                                                  const MxDiffMatchLimits& limits) {
  if (const std::optional<std::string> why = patternRefusal(pattern))
    throw MxDiffRuleError("Rule '" + name + "': the pattern does not compile: " + *why, __FILE__, __LINE__);
  if (const std::optional<std::string> why = replacementRefusal(pattern, replacement))
    throw MxDiffRuleError("Rule '" + name + "': the replacement " + *why, __FILE__, __LINE__);
  return std::make_unique<MxDiffNormalizationPattern>(pattern.c_str(), replacement.c_str(), name, limits);
}
