/*
 * Gathers failing comparisons from outcomes, keyed by master path, and later overwrites each
 * master with its actual output, reporting every replacement and every refusal. add must see all
 * outcomes before acceptAll runs; the first failing result met for a master is the one accepted.
 */
#include "cli/MasterAcceptor.h"

#include <filesystem>
#include <system_error>

#include "cli/AtomicFile.h"
#include "cli/ConsoleText.h"

namespace fs = std::filesystem;

namespace mxcli {

void MasterAcceptor::add(const TestOutcome& outcome) {
  for (const ResultRecord& result : outcome.results) {
    // An output that no master checks was never compared.
    if (result.isPassed() || result.isError() || result.kind == ResultKind::NewOutput) continue;
    // A master met again in a later result is ignored.
    if (!m_masters.insert(result.master).second) continue;
    m_candidates.push_back({result.kind, result.master, result.actual});
  }
}

std::size_t MasterAcceptor::acceptAll(std::ostream& out, std::ostream& err) {
  std::size_t replaced = 0;
  std::size_t refused = 0;
  auto refuse = [&](const std::string& master, const std::string& reason) {
    // Flushing out first writes the earlier lines on out before this message on err.
    out.flush();
    err << "mxdiff: cannot accept " << shownOnConsole(master) << ": " << shownOnConsole(reason) << '\n';
    ++refused;
  };
  for (const Candidate& candidate : m_candidates) {
    std::error_code error;
    if (candidate.master == candidate.actual) {
      // Engines that validate their output report an invalid one under its own name only.
      refuse(candidate.actual,
             "the output is " + std::string(describe(candidate.kind)) + " and names no master");
    } else if (candidate.kind == ResultKind::MissingActual || !fs::is_regular_file(candidate.actual, error)) {
      // The error_code form of is_regular_file does not throw; a failed check counts as missing.
      refuse(candidate.master, "its actual output " + candidate.actual + " is missing");
    } else {
      try {
        replaceFileAtomically(candidate.master, candidate.actual);
        out << "accepted " << shownOnConsole(candidate.master) << " (from "
            << shownOnConsole(candidate.actual) << ")\n";
        ++replaced;
      } catch (const std::system_error& failure) {
        // A failed write is reported, and the loop goes on with the next master.
        refuse(candidate.master, failure.what());
      }
    }
  }
  // The summary line is written even when nothing was remembered, as "0 masters replaced".
  out << replaced << (replaced == 1 ? " master" : " masters") << " replaced";
  if (refused > 0) out << ", " << refused << " could not be accepted";
  out << '\n' << std::flush;
  return replaced;
}

}  // namespace mxcli
