/*
 * Pairs a compiled search with its replacement and rewrites UTF-16 texts with them. The
 * constructor compiles the pattern into an MxDiffMatchFinder, and setReplacement decides whether
 * the replacement can be copied as it is. rewrite then takes one of two paths. A literal
 * replacement is spliced in match by match through an MxDiffMatchReplacer. Any other replacement
 * goes through the finder's replaceAll, which writes the whole result into scratch.
 */
#include "mxdiff/detail/MxDiffCompiledRule.h"

#include "mxdiff/detail/MxDiffMatchFinder.h"
#include "mxdiff/detail/MxDiffMatchReplacer.h"
#include "mxdiff/detail/MxDiffUnicodeText.h"

MxDiffCompiledRule::MxDiffCompiledRule(const std::u16string& pattern, const MxDiffPatternHints& hints,
                                       const std::string& name, const MxDiffMatchLimits& limits)
    : m_finder(std::make_unique<MxDiffMatchFinder>(pattern, hints, name, limits)),
      m_eachWithoutCarriageReturns(static_cast<unsigned char>(hints.eachWithoutCarriageReturns)) {}

MxDiffCompiledRule::~MxDiffCompiledRule() = default;

void MxDiffCompiledRule::setReplacement(std::u16string replacement) {
  m_replacement = std::move(replacement);
  // Any "$" or backslash sends the rule down the replaceAll path, even one that refers to nothing.
  m_replacementIsLiteral = m_replacement.find_first_of(u"$\\") == std::u16string::npos;
}

const MxDiffUnicodeLiteral& MxDiffCompiledRule::surveyedLiteral() const {
  return m_finder->surveyedLiteral();
}

std::size_t MxDiffCompiledRule::rewrite(MxDiffUnicodeText& text, std::u16string& scratch,
                                        bool countMatches) const {
  // An empty text gives zero matches and is left as it is.
  if (text.empty()) return 0;
  std::size_t matches = 0;
  if (!m_replacementIsLiteral) {
    // Counting needs its own search before replaceAll, which reports no count.
    if (countMatches) m_finder->findMatches(text, [&matches](std::size_t, std::size_t) { ++matches; });
    m_finder->replaceAll(text.data(), text.size(), m_replacement, scratch);
    // The result is taken from scratch. Any occurrences surveyed in the old text no longer fit the
    // new one, so they are forgotten.
    text.takeFrom(scratch);
    text.forgetOccurrences();
    return matches;
  }
  MxDiffMatchReplacer replacer(text, scratch, m_replacement, m_finder->looksFarBehind());
  // Each match is handed to the replacer as the finder reports it, and counted in the same pass.
  m_finder->findMatches(text, [&replacer, &matches](std::size_t start, std::size_t end) {
    replacer.add(start, end);
    ++matches;
  });
  replacer.finish();
  return matches;
}

std::unique_ptr<MxDiffNormalizationPattern> MxDiffPatternInternals::make(const char* pattern,
                                                                         const char* replacement,
                                                                         const MxDiffPatternHints& hints) {
  // Built with no name and default limits, as a rule of the library's own.
  return std::unique_ptr<MxDiffNormalizationPattern>(
      new MxDiffNormalizationPattern(pattern, replacement, hints, std::string(), {}));
}
