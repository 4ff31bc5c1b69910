/*
 * Decides whether a master path read from a saved run may be written. refusal runs three checks in
 * order, and the first reason found is returned with a prefix. The first check is where the path
 * lies relative to the suite roots and its test. The second is whether its file name fits the
 * naming pattern of its format's engine. The third is whether any existing part below the run
 * folder is a symbolic link. Later checks run only for a path that passed the earlier ones.
 * Engines are built from the catalogue on first use for each format and kept in m_engines.
 */
#include "cli/accept/MasterPlaceCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/platform/MxGlob.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

// The folder name that must hold masters beside each test file.
constexpr const char* kMastersFolder = "Masters";

/// Whether `path` names `root` or lies below it, without "." or ".." after it.
bool liesBelow(const fs::path& path, const fs::path& root) {
  // Compares the leading parts of `path` with those of `root`. Example: "suite/a/Masters/x.txt"
  // lies below "suite/", since that root gives "suite" and then an empty name, which is skipped.
  auto part = path.begin();
  for (const fs::path& rootPart : root) {
    if (rootPart.empty()) continue;  // the empty name after a trailing "/"
    if (part == path.end() || *part != rootPart) return false;
    ++part;
  }
  return std::none_of(part, path.end(), [](const fs::path& name) { return name == "." || name == ".."; });
}

/// Whether `path` holds "." or "..", other than ".." at its start.
bool wandersInside(const fs::path& path) {
  // Leading ".." parts are allowed, and an empty name, which a trailing "/" gives, counts like
  // ".". Example: "../x/./y" holds "." and is refused.
  auto part = path.begin();
  while (part != path.end() && *part == "..") ++part;
  return std::any_of(part, path.end(),
                     [](const fs::path& name) { return name == "." || name == ".." || name.empty(); });
}

}  // namespace

MasterPlaceCheck::MasterPlaceCheck(std::string runFolder, std::vector<std::string> suiteRoots,
                                   const FormatCatalogue& catalogue)
    : m_runFolder(std::move(runFolder)), m_suiteRoots(std::move(suiteRoots)), m_catalogue(catalogue) {}

std::string MasterPlaceCheck::refusal(const std::string& master, const std::string& test,
                                      const std::string& format) {
  std::string why = refusalForPlace(master, test);
  if (why.empty()) why = refusalForName(master, test, format);
  if (why.empty()) why = refusalForLinks(master);
  return why.empty() ? why : "the run names it as a master, but " + why;
}

std::string MasterPlaceCheck::refusalForPlace(const std::string& master, const std::string& test) const {
  const fs::path path(master);
  // An empty or absolute path is refused first, before any parts are compared.
  if (master.empty() || path.is_absolute()) return "its path is not relative to the run folder";
  if (wandersInside(path) || wandersInside(fs::path(test))) return "its path climbs with '..' or holds '.'";
  // The master and its test must both lie below one relative suite root; an absolute root never
  // qualifies.
  const bool inSuite = std::any_of(m_suiteRoots.begin(), m_suiteRoots.end(), [&](const std::string& root) {
    return !fs::path(root).is_absolute() && liesBelow(path, root) && liesBelow(fs::path(test), root);
  });
  if (!inSuite) return "it lies outside the folders of the run's tests";
  // The master's folder must be Masters beside the test, or a folder below it. For test "s/t.xml",
  // "s/Masters/a/m.txt" passes and "s/m.txt" does not.
  if (!liesBelow(path.parent_path(), fs::path(test).parent_path() / kMastersFolder))
    return "it is not in the Masters folder beside its test " + test;
  struct stat status {};
  // lstat does not follow links, so a test that is a symbolic link is refused as not regular.
  if (lstat((fs::path(m_runFolder) / test).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return "its test " + test + " is not a regular file in the run folder";
  return {};
}

std::string MasterPlaceCheck::refusalForName(const std::string& master, const std::string& test,
                                             const std::string& format) {
  const FormatRow* row = m_catalogue.find(format);
  if (!row) return "its format '" + format + "' is not known here";
  auto built = m_engines.find(row->name);
  // Builds the engine with default settings once per format name and reuses it for later masters.
  if (built == m_engines.end()) built = m_engines.emplace(row->name, row->makeEngine(EngineSettings())).first;
  const MxDiffFileEngine* engine = built->second.fileEngine;
  // An engine that does not say its pattern reads masters named after the report, as every engine does.
  const std::string pattern =
      engine ? engine->getReportLayout(test).getNamePattern() : fs::path(test).stem().string() + "*";
  // Only the master's file name is matched. Example: with no file engine, test "s/report.xml"
  // gives the pattern "report*", which "report_1.txt" matches.
  if (!MxGlob::matches(pattern, fs::path(master).filename().string()))
    return "its name does not match " + pattern + ", the " + row->name + " masters of " + test;
  return {};
}

std::string MasterPlaceCheck::refusalForLinks(const std::string& master) const {
  fs::path prefix(m_runFolder);
  // Leading ".." parts lead to the run folder's ancestors and are walked over unchecked. Once any
  // other part appears, every longer prefix is examined.
  bool climbing = true;
  for (const fs::path& part : fs::path(master)) {
    prefix /= part;
    climbing = climbing && part == "..";
    if (climbing) continue;
    struct stat status {};
    // A prefix that does not exist ends the walk with no refusal, since nothing below a missing
    // part can exist yet.
    if (lstat(prefix.c_str(), &status) != 0) {
      if (errno == ENOENT) return {};  // made when the master is created
      return "its place cannot be examined: " + std::string(std::strerror(errno));
    }
    if (S_ISLNK(status.st_mode)) return "its path passes through the symbolic link " + prefix.string();
  }
  return {};
}

}  // namespace mxcli
