/*
 * Writes each acceptance or refusal as it happens and counts it; finish reports the counts
 * gathered so far in one closing line.
 */
#include "cli/accept/AcceptTally.h"

#include "review/ConsoleText.h"

namespace mxcli {

AcceptTally::AcceptTally(std::ostream& out, std::ostream& err, bool dryRun)
    : m_out(out), m_err(err), m_dryRun(dryRun) {}

void AcceptTally::accepted(const std::string& master, const std::string& source, bool isNew) {
  const char* verb =
      isNew ? (m_dryRun ? "would create " : "created ") : (m_dryRun ? "would accept " : "accepted ");
  m_out << verb << shownOnConsole(master) << " (from " << shownOnConsole(source) << ")\n";
  // Counts a new master apart from a replaced one, picking the counter through the conditional.
  ++(isNew ? m_created : m_replaced);
}

void AcceptTally::refused(const std::string& what, const std::string& reason) {
  // Flushes the normal lines first, so on a shared terminal the refusal appears after them.
  m_out.flush();
  m_err << "mxdiff: cannot accept " << shownOnConsole(what) << ": " << shownOnConsole(reason) << '\n';
  ++m_refused;
}

void AcceptTally::finish(const char* selectedBy) {
  // Example: 2 replaced and 1 refused in a dry run gives "2 masters would be replaced, 1 could not
  // be accepted". Parts with a zero count are left out, except this first one.
  m_out << m_replaced << (m_replaced == 1 ? " master" : " masters")
        << (m_dryRun ? " would be replaced" : " replaced");
  if (m_created > 0) m_out << ", " << m_created << (m_dryRun ? " would be created" : " created");
  if (m_refused > 0) m_out << ", " << m_refused << " could not be accepted";
  if (m_unselected > 0) m_out << ", " << m_unselected << " not selected by " << selectedBy;
  m_out << '\n' << std::flush;
}

}  // namespace mxcli
