#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"
#include "mxdiff/mxdiff_export.h"

/// Catalogue rules named by their ids, in the order in which they are applied.
using MxDiffNormalizationPatternIds =
    std::initializer_list<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum>;

/// One engine's row of the engine table: where its outputs and masters lie,
/// whether an output held in memory is compared from memory, the rules that
/// cleanse its texts and, for engines that check XML, how they check it. Rows are constant data
/// (MxDiffEngineDefinitions); engines keep a reference to theirs.
struct MXDIFF_API MxDiffEngineDefinition {
  /// Where the actual output of a comparison is read from.
  enum ActualOutput {
    IN_MEMORY_OR_ON_DISK,  ///< an output the test context holds in memory is compared from memory
    ON_DISK                ///< always the file on disk, even when the test context holds the output
  };

  /// Stands in the masters folder text for the engine's folder suffix.
  static constexpr const char* kSuffixPlaceholder = "{suffix}";

  /// Output folder type name, for example "v5DebugNAO".
  const char* outputDirectoryTypeName;
  /// Text between the masters folder and the report name, for example "/PromptNAO/".
  const char* mastersFolderText;
  /// File pattern after the report name, for example "*.nao".
  const char* filePattern;
  ActualOutput actualOutput;
  /// Cleansing rules of text comparisons; empty for the other comparisons.
  MxDiffNormalizationPatternIds patternIds;
  /// Of engines that parse the actual output as XML before comparing it
  /// (MxDiffXmlTextFileEngine): where it is parsed from. The file on disk must
  /// exist when it is parsed, even if the comparison reads the output from memory.
  ActualOutput parsedOutput = ON_DISK;
  /// Of the same engines: namespace URI and schema path, separated by a blank,
  /// of the schema that actual outputs must be valid against; null when they
  /// need only be well-formed.
  const char* schemaLocation = nullptr;

  /// masterDirectory + masters folder text (with the placeholder replaced by
  /// `suffix`) + reportName + file pattern.
  std::string buildMasterGlob(const std::string& masterDirectory, const std::string& reportName,
                              const std::string& suffix) const;
  /// `actualStream` when outputs are compared from memory, otherwise null.
  std::stringstream* selectActualStream(std::stringstream* actualStream) const;
  /// The shared catalogue rules of `ids`, in order; the caller must hold an
  /// MxDiffNormalizationPatternsHolder for as long as it keeps them.
  static MxDiffNormalizationPatternList getPatterns(const MxDiffNormalizationPatternIds& ids);
};
