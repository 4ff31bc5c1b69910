/*
 * Runs one test through every selected format. The constructor builds each row's engine, hands
 * file engines the shared directory cache, and registers the engines with the collector as a
 * listener. verifyWithFormat starts the collector on a format and lets the registry verify. It
 * then turns thrown errors and listener failures into Error results, drops ignored masters and
 * appends new outputs. mastersOf and newMastersOf read the same cache without verifying anything.
 */
#include "cli/run/SuiteRun.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "cli/run/ResultReplay.h"
#include "mxdiff/engine/MxDiffFileEngine.h"
#include "mxdiff/engine/MxDiffReportLayout.h"
#include "mxdiff/engines/MxDiffVmdFileEngine.h"
#include "mxdiff/platform/KELThrowable.h"

namespace mxcli {

SuiteRun::SuiteRun(const std::vector<const FormatRow*>& formats, EngineSettings settings,
                   std::size_t excerptWidth, bool countRuleMatches)
    : m_settings(std::move(settings)), m_collector(excerptWidth, countRuleMatches) {
  // Built together and destroyed together: text engines share one pattern catalogue.
  m_formats.reserve(formats.size());
  for (const FormatRow* row : formats) m_formats.push_back({row, row->makeEngine(m_settings)});
  for (Format& format : m_formats) {
    // Only file engines list through the cache, which mastersOf and the new-output finder share.
    if (format.built.fileEngine) format.built.fileEngine->setDirectoryCache(&m_directories);
    m_registry.registerDiffEngine(format.row->format, format.built.engine.get());
  }
  // The collector is added before any other listener; verifyWithFormat takes its results after
  // each format.
  m_registry.addListener(&m_collector);
}

void SuiteRun::addListener(MxDiffListener* listener) {
  m_registry.addListener(listener);
  // m_listeners lets verifyWithFormat replay the finder's records to added listeners; the
  // collector is not among them.
  m_listeners.insert(listener);
}

void SuiteRun::reportNewOutputs(const std::vector<std::string>& suite) {
  // emplace replaces any earlier finder.
  m_newOutputs.emplace(suite, m_directories);
}

void SuiteRun::addListener(MxDiffListener* listener, ListenerFailures failures) {
  addListener(listener);
  m_listenerFailures.push_back(std::move(failures));
}

TestOutcome SuiteRun::verifyTest(const std::string& test) {
  // The timestamp is taken before any format runs.
  TestOutcome outcome{test, {}, std::chrono::system_clock::now()};
  for (std::size_t format = 0; format < m_formats.size(); ++format) {
    std::vector<ResultRecord> results = verifyWithFormat(test, format);
    std::move(results.begin(), results.end(), std::back_inserter(outcome.results));
  }
  return outcome;
}

bool SuiteRun::checks(const std::string& test, const Format& format) const {
  // An empty checksFormat checks every format.
  return !m_selection.checksFormat || m_selection.checksFormat(test, format.row->name);
}

std::vector<std::string> SuiteRun::mastersOf(const std::string& test, std::size_t format) {
  const Format& checked = m_formats.at(format);
  // Formats without a file engine have no layout to list.
  if (!checked.built.fileEngine || !checks(test, checked)) return {};
  const MxDiffReportLayout layout = checked.built.fileEngine->getReportLayout(test);
  std::vector<std::string> masters;
  for (const std::string& name :
       m_directories.getListing(layout.getMasterFolder()).getMatchingNames(layout.getNamePattern())) {
    std::string master = layout.getMasterPath(name);
    // The full master path is tested, the same string verifyWithFormat filters results by.
    if (!m_selection.ignoresMaster || !m_selection.ignoresMaster(test, master))
      masters.push_back(std::move(master));
  }
  return masters;
}

bool SuiteRun::hasMastersAmong(const std::vector<std::string>& tests, std::size_t format) {
  return std::any_of(tests.begin(), tests.end(),
                     [&](const std::string& test) { return !mastersOf(test, format).empty(); });
}

std::vector<std::string> SuiteRun::newMastersOf(const std::string& test, std::size_t format) {
  const Format& checked = m_formats.at(format);
  if (!m_newOutputs || !checked.built.fileEngine || !checks(test, checked)) return {};
  std::vector<std::string> masters;
  for (const ResultRecord& found : m_newOutputs->find(test, checked.row->name, *checked.built.fileEngine)) {
    // CouldNotCompare records are skipped; only NewOutput records give a would-be master.
    if (found.kind == ResultKind::NewOutput) masters.push_back(found.master);
  }
  return masters;
}

std::vector<ResultRecord> SuiteRun::verifyWithFormat(const std::string& test, std::size_t format) {
  const FormatRow& row = *m_formats.at(format).row;
  MxDiffFileEngine* const fileEngine = m_formats[format].built.fileEngine;
  // A refused format leaves the collector untouched, because startFormat comes after this check.
  if (!checks(test, m_formats[format])) return {};
  const MxDiffVmdFileEngine* const vmdEngine = m_formats[format].built.vmdEngine;
  m_collector.startFormat(row.name, vmdEngine ? std::optional(vmdEngine->getTolerances()) : std::nullopt);
  try {
    // A throw ends this format only; verifyTest still runs the next one.
    m_registry.verifyOutput(row.format, test.c_str(), nullptr);
  } catch (const KELThrowable& error) {
    m_collector.recordError(error.getMessage(), error.getBackTraceText());
  } catch (const std::exception& error) {
    m_collector.recordError(error.what(), std::string());
  }
  // Listener failures are asked even after a throw, in the order the listeners were added.
  for (const ListenerFailures& failures : m_listenerFailures) {
    for (std::string& failure : failures()) m_collector.recordError(std::move(failure), std::string());
  }
  std::vector<ResultRecord> results = m_collector.takeResults();
  if (m_selection.ignoresMaster) {
    results.erase(std::remove_if(results.begin(), results.end(),
                                 [&](const ResultRecord& result) {
                                   // Records with an empty master are always kept.
                                   return !result.master.empty() &&
                                          m_selection.ignoresMaster(test, result.master);
                                 }),
                  results.end());
  }
  // New outputs come after the ignore filter, so ignoresMaster never drops them.
  if (m_newOutputs && fileEngine) {
    std::vector<ResultRecord> newOutputs = m_newOutputs->find(test, row.name, *fileEngine);
    // Listeners hear an output folder that cannot be listed as they hear the library's errors;
    // new outputs are the command's alone, and replayResult delivers none.
    for (const ResultRecord& found : newOutputs) {
      for (MxDiffListener* listener : m_listeners) replayResult(found, *listener);
    }
    std::move(newOutputs.begin(), newOutputs.end(), std::back_inserter(results));
  }
  return results;
}

}  // namespace mxcli
