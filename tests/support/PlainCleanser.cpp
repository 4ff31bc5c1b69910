/*
 * Compiles each normalization rule's pattern with ICU once, at construction, then applies the
 * rules in order to the whole text on each call. The text goes from UTF-8 to UTF-16, through the
 * carriage-return rule when asked, through every rule, and back to UTF-8. The compiled expressions
 * are owned here and closed in the destructor.
 */
#include "support/PlainCleanser.h"

#include <unicode/uregex.h>

#include <cstring>
#include <stdexcept>

#include "mxdiff/platform/I18NConverter.h"

namespace {

URegularExpression* compile(const std::string& pattern) {
  const std::u16string unicode = I18NConverter("UTF-8").toUnicode(pattern.data(), pattern.size());
  UParseError parseError{};
  UErrorCode status = U_ZERO_ERROR;
  URegularExpression* regEx =
      uregex_open(unicode.data(), static_cast<int32_t>(unicode.size()), 0, &parseError, &status);
  // A stack limit of 0 lifts ICU's backtrack limit. If uregex_open failed, the failure already in
  // status makes this call do nothing, and the check below throws.
  uregex_setStackLimit(regEx, 0, &status);
  if (U_FAILURE(status)) throw std::runtime_error("cannot compile " + pattern);
  return regEx;
}

}  // namespace

PlainCleanser::PlainCleanser(const MxDiffNormalizationPatternList& rules)
    : m_carriageReturn{compile("\r"), u""} {
  for (const MxDiffNormalizationPattern* rule : rules) {
    m_rules.push_back({compile(rule->getPatternText()), rule->getReplacementText()});
  }
}

PlainCleanser::~PlainCleanser() {
  uregex_close(m_carriageReturn.regEx);
  for (const Rule& rule : m_rules) uregex_close(rule.regEx);
}

std::string PlainCleanser::cleanse(const std::string& text) const { return run(text, true); }

std::string PlainCleanser::applyRules(const std::string& text) const { return run(text, false); }

std::string PlainCleanser::run(const std::string& text, bool removeCarriageReturns) const {
  const I18NConverter converter("UTF-8");
  std::u16string unicode = converter.toUnicode(text.c_str(), std::strlen(text.c_str()));
  if (removeCarriageReturns) unicode = apply(m_carriageReturn, unicode);
  for (const Rule& rule : m_rules) unicode = apply(rule, unicode);
  return converter.fromUnicode(unicode.data(), unicode.size());
}

std::u16string PlainCleanser::apply(const Rule& rule, const std::u16string& text) const {
  if (text.empty()) return text;
  UErrorCode status = U_ZERO_ERROR;
  uregex_setText(rule.regEx, text.data(), static_cast<int32_t>(text.size()), &status);
  // With no buffer, replace-all only reports the length it needs, for example 2 for "a\rb" under
  // the carriage-return rule. It also sets an overflow error, which is cleared before the real
  // call.
  const int32_t needed =
      uregex_replaceAll(rule.regEx, rule.replacement.data(), static_cast<int32_t>(rule.replacement.size()),
                        nullptr, 0, &status);
  std::u16string result(static_cast<std::size_t>(needed), u'\0');
  status = U_ZERO_ERROR;
  uregex_replaceAll(rule.regEx, rule.replacement.data(), static_cast<int32_t>(rule.replacement.size()),
                    result.data(), needed, &status);
  // The expression keeps a pointer to the text it was given, so it is pointed at an empty text
  // before `text` can go away.
  uregex_setText(rule.regEx, u"", 0, &status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("replace-all failed: ") + u_errorName(status));
  return result;
}
