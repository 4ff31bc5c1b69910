#pragma once

#include <string>

/// One comparison of a master file with an actual file, cleansed with a text
/// engine's pattern list, as the benchmark's child process runs it.
class PairComparison {
 public:
  struct Outcome {
    bool passed;
    double seconds;  ///< reading, cleansing and comparing both files
  };

  /// `list` names one of MxDiffEngineDefinitions::patternLists() ("html", "mht", ...);
  /// throws std::invalid_argument when there is no such list.
  static Outcome run(const std::string& list, const std::string& master, const std::string& actual);
};
