#pragma once

#include <string>

#include "cli/config/Configuration.h"
#include "cli/config/FormatCatalogue.h"

namespace mxcli {

/// The configuration file, mxdiff.toml: reading it into a Configuration and
/// writing one back as TOML.
class ConfigurationFile {
 public:
  /// The file's name in the run folder.
  static constexpr const char* kName = "mxdiff.toml";

  /// Reads and checks `path`. Throws a set-up StartupError "FILE:LINE:COLUMN:
  /// what is wrong" for a syntax error, an unknown key, a value of the wrong
  /// type or range, a rule whose regular expression ICU refuses (with ICU's
  /// error and place), a rule name used twice, and a format name that
  /// `catalogue` does not hold, naming the nearest known name where one is
  /// near; and "cannot read configuration file ..." for a file that cannot be
  /// read. The configuration keeps the absolute path it was read from.
  static Configuration read(const std::string& path, const FormatCatalogue& catalogue);

  /// `configuration` as a TOML document that read() gives back.
  static std::string write(const Configuration& configuration);
};

}  // namespace mxcli
