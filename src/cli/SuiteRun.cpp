/*
 * Builds one engine per chosen format and registers each with a registry that reports to a result
 * collector. It then verifies a test against every format in turn. Before each verification, the
 * collector is told which format starts. Its gathered results become the test's outcome.
 */
#include "cli/SuiteRun.h"

#include <exception>

#include "mxdiff/platform/KELThrowable.h"

namespace mxcli {

SuiteRun::SuiteRun(const std::vector<const FormatRow*>& formats, EngineSettings settings,
                   std::size_t excerptWidth)
    : m_settings(std::move(settings)), m_collector(excerptWidth) {
  // Built together and destroyed together: text engines share one pattern catalogue.
  m_formats.reserve(formats.size());
  for (const FormatRow* row : formats) m_formats.push_back({row, row->makeEngine(m_settings)});
  for (Format& format : m_formats)
    m_registry.registerDiffEngine(format.row->format, format.built.engine.get());
  m_registry.addListener(&m_collector);
}

void SuiteRun::addListener(MxDiffListener* listener) { m_registry.addListener(listener); }

TestOutcome SuiteRun::verifyTest(const std::string& test) {
  for (const Format& format : m_formats) {
    m_collector.startFormat(format.row->name);
    try {
      m_registry.verifyOutput(format.row->format, test.c_str(), nullptr);
    } catch (const KELThrowable& error) {
      m_collector.recordError(error.getMessage(), error.getBackTraceText());
    } catch (const std::exception& error) {
      m_collector.recordError(error.what(), std::string());
    }
  }
  return {test, m_collector.takeResults()};
}

}  // namespace mxcli
