#include "cli/run/UnreadMasterFinder.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/platform/KELFmDir.h"
#include "mxdiff/platform/MxGlob.h"
#include "mxdiff/platform/MxHelper.h"

namespace mxcli {
namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

/// Whether `left` owns a file that both tests' patterns match rather than `right`.
bool ownsBefore(const std::string& left, const std::string& right) {
  const std::size_t leftLength = MxHelper::fileStem(left).size();
  const std::size_t rightLength = MxHelper::fileStem(right).size();
  return leftLength != rightLength ? leftLength > rightLength : left < right;
}

}  // namespace

UnreadMasterFinder::UnreadMasterFinder(const FormatCatalogue& catalogue, const SuiteRun& run,
                                       EngineSettings settings)
    : m_settings(std::move(settings)) {
  std::map<std::string, const MxDiffFileEngine*> ofTheRun;
  for (std::size_t format = 0; format < run.formatCount(); ++format)
    ofTheRun.emplace(run.formatName(format), run.fileEngine(format));
  // Built together: text engines share one pattern catalogue.
  for (const FormatRow& row : catalogue.rows()) {
    const auto built = ofTheRun.find(row.name);
    const MxDiffFileEngine* engine = nullptr;
    if (built != ofTheRun.end()) {
      engine = built->second;
    } else {
      m_builtEngines.push_back(row.makeEngine(m_settings));
      engine = m_builtEngines.back().fileEngine;
    }
    if (!engine) continue;  // it finds no masters in folders
    m_engines.push_back(engine);
    m_formatNames.push_back(row.name);
  }
}

const std::vector<UnreadMasterFinder::Place>& UnreadMasterFinder::placesOf(const std::string& test) {
  const auto [found, isNew] = m_places.try_emplace(test);
  if (!isNew) return found->second;
  for (const MxDiffFileEngine* engine : m_engines) {
    const MxGlob::Parts parts = MxGlob::split(engine->getReportLayout(test).masterGlob);
    found->second.push_back({parts.folder, parts.pathPrefix, parts.namePattern});
  }
  return found->second;
}

std::vector<UnreadMasterFinder::Reader> UnreadMasterFinder::readersOf(const std::string& folder,
                                                                      const std::string& name) {
  std::vector<Reader> readers;
  // Every pattern begins with its report name: only reports named like a beginning of the file can read it.
  for (std::size_t length = 0; length <= name.size(); ++length) {
    const auto named = m_testsByReportName.find(name.substr(0, length));
    if (named == m_testsByReportName.end()) continue;
    for (const std::string& test : named->second) {
      const std::vector<Place>& places = placesOf(test);
      for (std::size_t format = 0; format < places.size(); ++format) {
        if (places[format].folder == folder && MxGlob::matches(places[format].namePattern, name))
          readers.push_back({&test, format});
      }
    }
  }
  return readers;
}

void UnreadMasterFinder::findOwners(const std::vector<std::string>& suite,
                                    const std::vector<std::string>& shard, const std::string& testGlob) {
  std::set<std::string> owners(suite.begin(), suite.end());
  std::set<std::string> testFolders;
  for (const std::string& test : shard) {
    const MxGlob::Parts parts = MxGlob::split(test);
    if (!testFolders.insert(parts.folder).second) continue;
    for (const std::string& name : m_directories.getListing(parts.folder).getMatchingNames(testGlob))
      owners.insert(parts.pathPrefix + name);
  }
  m_testsByReportName.clear();
  for (const std::string& test : owners) m_testsByReportName[MxHelper::fileStem(test)].push_back(test);
}

const std::string& UnreadMasterFinder::ownerOf(const std::vector<Reader>& readers) {
  return *std::min_element(readers.begin(), readers.end(), [](const Reader& left, const Reader& right) {
            return ownsBefore(*left.test, *right.test);
          })->test;
}

std::vector<std::string> UnreadMasterFinder::formatsOf(const std::string& owner,
                                                       const std::vector<Reader>& readers) const {
  std::vector<std::string> formats;
  for (const Reader& reader : readers) {
    if (*reader.test == owner && !contains(formats, m_formatNames[reader.format]))
      formats.push_back(m_formatNames[reader.format]);
  }
  return formats;
}

UnreadMasters UnreadMasterFinder::find(const std::vector<std::string>& suite,
                                       const std::vector<std::string>& shard, const std::string& testGlob,
                                       const RunFormats& run) {
  std::unordered_map<std::string, std::size_t> suiteIndex;
  for (std::size_t index = 0; index < suite.size(); ++index) suiteIndex.emplace(suite[index], index);
  const std::unordered_set<std::string> inShard(shard.begin(), shard.end());

  findOwners(suite, shard, testGlob);
  // Each folder's other files are counted by the shard of the first test of the suite that looks in it.
  std::map<std::string, std::size_t> firstTestOfFolder;
  for (std::size_t index = 0; index < suite.size(); ++index) {
    for (const Place& place : placesOf(suite[index])) firstTestOfFolder.emplace(place.folder, index);
  }
  std::map<std::string, std::string> pathPrefixOfFolder;
  for (const std::string& test : shard) {
    for (const Place& place : placesOf(test)) pathPrefixOfFolder.emplace(place.folder, place.pathPrefix);
  }

  const auto verifies = [&](const std::string& test, std::size_t format) {
    const std::string& name = m_formatNames[format];
    return contains(run.names, name) && (!run.perTest.checksFormat || run.perTest.checksFormat(test, name));
  };
  UnreadMasters found;
  for (const auto& [folder, pathPrefix] : pathPrefixOfFolder) {
    const MxDirectoryListing& listing = m_directories.getListing(folder);
    // A folder that cannot be listed is an error of every test and format that reads it.
    if (listing.isUnreadable()) continue;
    const bool countsOtherFiles = inShard.count(suite[firstTestOfFolder.at(folder)]) != 0;
    for (const std::string& name : listing.getNames()) {
      const std::vector<Reader> readers = readersOf(folder, name);
      const std::string path = pathPrefix + name;
      if (readers.empty()) {
        if (countsOtherFiles && KELFmDir::exists(path, KELFmDir::kRegularFile)) ++found.otherFiles;
        continue;
      }
      const std::string& owner = ownerOf(readers);
      const bool isRead = std::any_of(readers.begin(), readers.end(), [&](const Reader& reader) {
        const std::string& test = *reader.test;
        if (suiteIndex.count(test) == 0) return false;
        return verifies(test, reader.format) ||
               (run.perTest.ignoresMaster && run.perTest.ignoresMaster(test, path));
      });
      // Another shard reports the masters of its tests; those of tests outside the run are not its concern.
      if (isRead || inShard.count(owner) == 0 || !KELFmDir::exists(path, KELFmDir::kRegularFile)) continue;
      if (run.namedOnCommandLine) {
        ++found.ofFormatsLeftOut;
        continue;
      }
      found.masters.push_back({owner, suiteIndex.at(owner), path, formatsOf(owner, readers)});
    }
  }
  std::sort(found.masters.begin(), found.masters.end(),
            [](const UnreadMaster& left, const UnreadMaster& right) {
              return std::tie(left.testIndex, left.master) < std::tie(right.testIndex, right.master);
            });
  return found;
}

}  // namespace mxcli
