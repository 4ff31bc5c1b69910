/*
 * Helpers for a table row: building a master glob from the row's folder text and file pattern,
 * choosing whether the in-memory output is used, and resolving rule ids to the shared catalogue
 * patterns in order.
 */
#include "mxdiff/engines/MxDiffEngineDefinition.h"

#include <cstring>

std::string MxDiffEngineDefinition::buildMasterGlob(const std::string& masterDirectory,
                                                    const std::string& reportName,
                                                    const std::string& suffix) const {
  std::string folder = mastersFolderText;
  const std::string::size_type placeholder = folder.find(kSuffixPlaceholder);
  // Only the first placeholder is replaced, and text without one is kept as is. For example, the
  // xlsx row with masterDirectory "M", reportName "R" and suffix "" gives "M" + "/XLS2007/" + "R"
  // + "*.xlsx" = "M/XLS2007/R*.xlsx".
  if (placeholder != std::string::npos) folder.replace(placeholder, std::strlen(kSuffixPlaceholder), suffix);
  return masterDirectory + folder + reportName + filePattern;
}

std::stringstream* MxDiffEngineDefinition::selectActualStream(std::stringstream* actualStream) const {
  return actualOutput == IN_MEMORY_OR_ON_DISK ? actualStream : nullptr;
}

MxDiffNormalizationPatternList MxDiffEngineDefinition::getPatterns(const MxDiffNormalizationPatternIds& ids) {
  MxDiffNormalizationPatternList patterns;
  // One catalogue lookup per id, so a duplicate id yields the same pattern twice.
  for (const MxDiffNormalizationPatterns::MxNormalizationPatternsEnum id : ids) {
    patterns.push_back(MxDiffNormalizationPatterns::getPattern(id));
  }
  return patterns;
}
