#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/mxdiff_export.h"
#include "mxdiff/platform/KELAssertError.h"

/// A rule that a user wrote could not be built; the message names the rule
/// and says what is wrong, in ICU's words where ICU refused it.
class MXDIFF_API MxDiffRuleError : public KELAssertError {
 public:
  using KELAssertError::KELAssertError;
};

/// Builds the rules that users write, checking all of them before the first
/// comparison: a pattern that does not compile and a replacement that names a
/// capture group the pattern does not have are refused when the rule is
/// built, not halfway through a run.
class MXDIFF_API MxDiffUserRule {
 public:
  /// Why ICU refuses `pattern` (UTF-8) as a regular expression, in ICU's own
  /// words and with the place it stopped at: "U_REGEX_MISMATCHED_PAREN at
  /// character 9" (on the pattern's line when it has several); nothing when
  /// ICU accepts it.
  static std::optional<std::string> patternRefusal(const std::string& pattern);
  /// Why ICU would refuse `replacement` for matches of `pattern` (which it
  /// accepts): "names capture group 9; the pattern has 1" or ICU's error name
  /// for any other fault, such as a "$" followed by neither a group number nor
  /// a group name; nothing when it takes it.
  static std::optional<std::string> replacementRefusal(const std::string& pattern,
                                                       const std::string& replacement);

  /// The rule `name`, bounded by `limits`; raises MxDiffRuleError "Rule
  /// 'NAME': the pattern does not compile: WHY" or "Rule 'NAME': the
  /// replacement WHY" (see above).
  static std::unique_ptr<MxDiffNormalizationPattern> build(
      const std::string& name, const std::string& pattern, const std::string& replacement,
      const MxDiffMatchLimits& limits = MxDiffMatchLimits::forUserRules());
};
