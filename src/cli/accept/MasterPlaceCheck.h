#pragma once

#include <map>
#include <string>
#include <vector>

#include "cli/config/FormatCatalogue.h"

namespace mxcli {

/// Decides whether a master named by a saved run (a results document, which
/// often comes from a CI job that anyone who opens a merge request controls)
/// is one that an accept may write. It must be a relative path below one of
/// the run's suite folders, with no "." or ".." after it, in the `Masters`
/// folder (or one below it) beside its test file, which exists; its name
/// must be one that the engine of its format, a format known in the run
/// folder, reads for that test (or, for an engine that does not say, begin
/// with the report's name); and no part of it below the run folder's
/// own ancestors may be a symbolic link.
class MasterPlaceCheck {
 public:
  /// `runFolder`: where the paths lead from, as the user named it;
  /// `suiteRoots`: the run's test files and folders, relative to that folder;
  /// `catalogue`: the formats known there (not owned; it must outlive the check).
  MasterPlaceCheck(std::string runFolder, std::vector<std::string> suiteRoots,
                   const FormatCatalogue& catalogue);

  /// Why `master`, recorded for `test` in `format` (both relative to the run
  /// folder), may not be written; empty when it may.
  std::string refusal(const std::string& master, const std::string& test, const std::string& format);

 private:
  std::string refusalForPlace(const std::string& master, const std::string& test) const;
  std::string refusalForName(const std::string& master, const std::string& test, const std::string& format);
  std::string refusalForLinks(const std::string& master) const;

  std::string m_runFolder;
  std::vector<std::string> m_suiteRoots;
  const FormatCatalogue& m_catalogue;
  std::map<std::string, BuiltEngine> m_engines;  // by format name, built when first needed
};

}  // namespace mxcli
