#pragma once

#include <string>
#include <vector>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"

struct URegularExpression;

/// Cleansing done the plain way, as the reference that the optimized cleansing
/// must equal byte for byte: each rule's pattern text compiled by itself,
/// without hints, and applied with ICU's replace-all to the whole text, after
/// a replace-all of "\r". Texts are converted with I18NConverter around the
/// whole cleansing. ICU's backtrack stack is unlimited here too, so that long
/// matches give results instead of errors.
class PlainCleanser {
 public:
  /// `rules` must outlive the cleanser.
  explicit PlainCleanser(const MxDiffNormalizationPatternList& rules);
  ~PlainCleanser();
  PlainCleanser(const PlainCleanser&) = delete;
  PlainCleanser& operator=(const PlainCleanser&) = delete;

  /// `text` (UTF-8, up to its first NUL) without carriage returns, then
  /// through every rule in order.
  std::string cleanse(const std::string& text) const;
  /// `text` through every rule in order, without removing carriage returns.
  std::string applyRules(const std::string& text) const;

 private:
  struct Rule {
    URegularExpression* regEx;
    std::u16string replacement;
  };
  std::u16string apply(const Rule& rule, const std::u16string& text) const;
  std::string run(const std::string& text, bool removeCarriageReturns) const;

  Rule m_carriageReturn;
  std::vector<Rule> m_rules;
};
