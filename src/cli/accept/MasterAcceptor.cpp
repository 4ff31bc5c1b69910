#include "cli/accept/MasterAcceptor.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "mxdiff/platform/MxGlob.h"
#include "review/AtomicFile.h"
#include "review/ConsoleText.h"
#include "review/RunVerdict.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

/// Why the kind of `result` forbids accepting it; empty for a kind that can be accepted.
std::string refusalForKind(const ResultRecord& result) {
  // Engines that validate their output report an invalid one under its own name only.
  if (result.master == result.actual)
    return "the output is " + std::string(describe(result.kind)) + " and names no master";
  if (canBeAccepted(result.kind)) return {};
  switch (result.kind) {
    case ResultKind::CouldNotCompare:
      return result.reason.empty() ? "it could not be compared"
                                   : "it could not be compared: " + result.reason;
    case ResultKind::MissingMaster:
      return "the master is missing or unreadable, so nothing was compared";
    case ResultKind::MissingActual:
      return "its actual output " + result.actual + " is missing";
    default:
      return "the output is " + std::string(describe(result.kind)) +
             "; only a difference in contents is accepted";
  }
}

/// Why `master` may not be replaced; empty when it is a regular file. The
/// rename that replaces a master would replace a link itself, never write
/// through it; a linked master is refused all the same, because the link may
/// share one master between reports or stand for one kept elsewhere, and
/// which of the two files to change is the user's choice.
std::string refusalForMaster(const std::string& master) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(master, error);
  if (error) return "the master cannot be examined: " + error.message();
  if (!fs::exists(status)) return {};
  if (fs::is_symlink(status)) return "the master is a symbolic link; change the link or its target by hand";
  if (!fs::is_regular_file(status)) return "the master is not a regular file";
  return {};
}

/// The contents that would replace the master of `result`, or why it may not be accepted.
struct Replacement {
  std::string contents;
  std::string refusal;
};

/// Why no new master may be created for the output that no master checked; empty when its place is free.
std::string refusalForNewMaster(const std::string& master) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(master, error);
  if (fs::exists(status) || fs::is_symlink(status)) return "a file appeared where its master would be";
  if (error && error != std::errc::no_such_file_or_directory)
    return "its place cannot be examined: " + error.message();
  const fs::path folder = fs::path(master).parent_path();
  if (!folder.empty()) fs::create_directories(folder, error);
  return error ? "cannot create the folder " + folder.string() + ": " + error.message() : std::string();
}

Replacement replacementFor(const ResultRecord& result) {
  Replacement replacement;
  replacement.refusal = refusalForKind(result);
  if (replacement.refusal.empty()) {
    replacement.refusal = result.kind == ResultKind::NewOutput ? refusalForNewMaster(result.master)
                                                               : refusalForMaster(result.master);
  }
  if (!replacement.refusal.empty()) return replacement;
  try {
    replacement.contents = readRegularFile(result.actual);
  } catch (const NotARegularFile& failure) {
    replacement.refusal = "its actual output " + std::string(failure.what());
  } catch (const std::system_error& failure) {
    replacement.refusal = failure.what();
  }
  return replacement;
}

const char* masters(std::size_t count) { return count == 1 ? " master" : " masters"; }

}  // namespace

MasterAcceptor::MasterAcceptor(std::vector<std::string> patterns, bool dryRun)
    : m_patterns(std::move(patterns)), m_dryRun(dryRun) {}

bool MasterAcceptor::isSelected(const std::string& master) const {
  if (m_patterns.empty()) return true;
  const std::string shown = shownOnConsole(master);
  for (const std::string& pattern : m_patterns) {
    if (MxGlob::matches(pattern, shown)) return true;
  }
  return false;
}

void MasterAcceptor::add(const TestOutcome& outcome) {
  for (const ResultRecord& result : outcome.results) {
    if (result.isPassed()) continue;
    // A library error names no master: it stands for the format's masters left unverified.
    if (result.kind != ResultKind::Error) {
      if (!m_masters.insert(result.master).second) continue;
      if (!isSelected(result.master)) {
        ++m_unselected;
        continue;
      }
    }
    m_candidates.push_back({outcome.test, result});
  }
}

std::size_t MasterAcceptor::acceptAll(std::ostream& out, std::ostream& err) {
  std::size_t replaced = 0;
  std::size_t created = 0;
  std::size_t refused = 0;
  auto refuse = [&](const std::string& what, const std::string& reason) {
    out.flush();
    err << "mxdiff: cannot accept " << shownOnConsole(what) << ": " << shownOnConsole(reason) << '\n';
    ++refused;
  };
  for (const Candidate& candidate : m_candidates) {
    const ResultRecord& result = candidate.result;
    if (result.kind == ResultKind::Error) {
      refuse("the " + result.format + " masters of " + candidate.test,
             "the library raised an error before all of them were verified");
      continue;
    }
    const Replacement replacement = replacementFor(result);
    if (!replacement.refusal.empty()) {
      refuse(result.master, replacement.refusal);
      continue;
    }
    const std::string pair = shownOnConsole(result.master) + " (from " + shownOnConsole(result.actual) + ")";
    const bool isNew = result.kind == ResultKind::NewOutput;
    if (m_dryRun) {
      out << (isNew ? "would create " : "would accept ") << pair << '\n';
      ++(isNew ? created : replaced);
      continue;
    }
    try {
      writeFileAtomically(result.master, replacement.contents);
      out << (isNew ? "created " : "accepted ") << pair << '\n';
      ++(isNew ? created : replaced);
    } catch (const std::system_error& failure) {
      refuse(result.master, failure.what());
    }
  }
  out << replaced << masters(replaced) << (m_dryRun ? " would be replaced" : " replaced");
  if (created > 0) out << ", " << created << (m_dryRun ? " would be created" : " created");
  if (refused > 0) out << ", " << refused << " could not be accepted";
  if (m_unselected > 0) out << ", " << m_unselected << " not selected by --accept-only";
  out << '\n' << std::flush;
  return replaced + created;
}

}  // namespace mxcli
