// --accept: only masters whose contents differ are replaced, each by writing
// beside it and renaming; every other failure is refused and said, links and
// files that are not regular are never copied or replaced; --accept-only and
// --dry-run; atomic writes keep permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "CliRun.h"
#include "FakeFormats.h"
#include "cli/accept/MasterAcceptor.h"
#include "review/AtomicFile.h"
#include "support/ForkedChild.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

/// The last `count` lines of `text`, or all of them when it has fewer.
std::vector<std::string> lastLines(const std::string& text, std::size_t count) {
  const std::vector<std::string> lines = linesOf(text);
  // The start iterator backs off by at most the vector's size: with count 4 and two lines it
  // starts at begin and returns both, and with no lines it returns an empty vector.
  return {lines.end() - static_cast<long>(std::min(count, lines.size())), lines.end()};
}

/// The array of strings `key` of the "run" object of the JSON report `path`.
std::vector<std::string> readJsonStrings(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  // parse throws if the report is missing or not JSON, and at() throws if "run" or the key is
  // absent, so a missing field fails the test instead of reading as empty.
  return nlohmann::json::parse(in).at("run").at(key).get<std::vector<std::string>>();
}

class CliAccept : public testing::Test {
 protected:
  // m_log and m_catalogue are declared in that order, so m_log already exists when fakeFormatRows
  // receives it; declaring m_catalogue first would hand it a log not yet constructed.
  CliAccept() : m_catalogue(fakeFormatRows(m_log)) {}

  // Lays out one test: a spec, its master under Masters and, unless actual is null, an actual
  // output under v5DebugBIN; a null actual leaves that file absent, which the refusal tests use.
  void writePair(const std::string& name, const std::string& master, const char* actual) {
    m_workspace.writeFile("../suite/a/" + name + ".spec", "a report\n");
    m_workspace.writeFile("../suite/a/Masters/" + name + ".bin", master);
    if (actual) m_workspace.writeFile("../webcontent/bi/v5DebugBIN/" + name + ".bin", actual);
  }
  std::string master(const std::string& name) const {
    return m_workspace.readFile("../suite/a/Masters/" + name + ".bin");
  }

  /// Files in the masters folder, to show that no temporary file is left behind.
  static std::vector<std::string> mastersFolder() {
    // directory_iterator gives no fixed order, so the names are sorted before being compared with
    // a sorted list.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("../suite/a/Masters"))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempWorkspace m_workspace;
  std::vector<std::string> m_log;
  mxcli::FormatCatalogue m_catalogue;
};

TEST_F(CliAccept, TheAcceptCommandOfTheReportsNamesTheRunFolderAndWorksWhereverItIsPasted) {
  writePair("Changed", "old", "new");
  m_workspace.writeFile("-odd/a/Odd.spec", "a report\n");
  // Taken before leaving the folder, because every accept command must name this folder by its
  // absolute path.
  const std::string runFolder = fs::current_path().string();
  // Each row shows what the accept command keeps from a run: the format in its written form, -j
  // and the test paths. It drops -C's own value, --json, --summary, --normalized and "--", and
  // writes "-odd" as "./-odd" so it cannot be read as an option.
  const struct {
    const char* name;
    std::vector<std::string> arguments;  ///< after "verify", from the folder above the run folder
    std::vector<std::string> accepts;    ///< what follows "mxdiff verify -C <run folder>"
  } rows[] = {
      {"Separate",
       {"-C", "run", "-f", "bin", "--json", "r.json", "../suite"},
       {"-f", "bin", "../suite", "--accept"}},
      {"Attached",
       {"-Crun", "--json=r.json", "--summary", "s.xml", "--format=bin", "../suite"},
       {"--format=bin", "../suite", "--accept"}},
      {"LongAndAbsolute",
       {"--directory", runFolder, "-j", "2", "--json", "r.json", "--normalized", "--", "../suite"},
       {"-j", "2", "../suite", "--accept"}},
      {"TestLikeAnOption",
       {"--directory=run", "--json", "r.json", "-f", "bin", "--", "-odd", "../suite"},
       {"-f", "bin", "./-odd", "../suite", "--accept"}},
  };
  // The rows pass "-C run" or an absolute folder from the parent, and the report is then read as
  // run/r.json; this shows that report paths such as r.json resolve inside the -C folder.
  fs::current_path("..");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments = {"verify"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const CliRun run = runCli(arguments, m_catalogue);
    // Status 1 because Changed's actual output differs from its master.
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> command = readJsonStrings("run/r.json", "accept_command");
    std::vector<std::string> expected = {"mxdiff", "verify", "-C", runFolder};
    expected.insert(expected.end(), row.accepts.begin(), row.accepts.end());
    EXPECT_EQ(command, expected);
  }

  // The HTML report's commands are the same, with the master to accept.
  ASSERT_EQ(runCli({"report", "html", "run/r.json"}, m_catalogue).status, 0);
  std::ifstream page("html/index.html");
  const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  EXPECT_NE(html.find("mxdiff verify -C " + runFolder +
                      " -f bin ./-odd ../suite --accept --accept-only "
                      "../suite/a/Masters/Changed.bin"),
            std::string::npos)
      << html;

  // Pasted in another folder, it accepts what the run found.
  fs::current_path("/");
  const std::vector<std::string> command = readJsonStrings(runFolder + "/r.json", "accept_command");
  // The first element is the program name "mxdiff", which runCli does not take.
  const CliRun accepted = runCli({command.begin() + 1, command.end()}, m_catalogue);
  // The run folder is restored before the checks because master() reads through relative
  // "../suite" paths.
  fs::current_path(runFolder);
  // The run still reports the failure it found against the old master, so the status stays 1 even
  // though the master is replaced.
  EXPECT_EQ(accepted.status, 1) << accepted.err;
  EXPECT_EQ(master("Changed"), "new");
}

TEST_F(CliAccept, ReplacesOnlyFailingMastersAndListsThem) {
  writePair("Changed", "old", "new");
  writePair("Same", "same", "same");
  writePair("Other", "1", "2");
  // The passing master's write time and inode are recorded; a rewrite would change the time and a
  // rename would change the inode.
  const auto passingBefore = fs::last_write_time("../suite/a/Masters/Same.bin");
  struct stat passingInode {};
  stat("../suite/a/Masters/Same.bin", &passingInode);

  const CliRun run = runCli({"verify", "-f", "bin", "--accept", "../suite"}, m_catalogue);

  EXPECT_EQ(run.status, 1) << "the run itself failed";
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = linesOf(run.out);
  // The last four lines are the accepted masters in name order, the count line and the tally; this
  // slice needs at least four lines of output.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{
                "accepted ../suite/a/Masters/Changed.bin (from ../webcontent/bi/v5DebugBIN/Changed.bin)",
                "accepted ../suite/a/Masters/Other.bin (from ../webcontent/bi/v5DebugBIN/Other.bin)",
                "2 masters replaced", "1 passed, 2 failed"}));
  EXPECT_EQ(master("Changed"), "new");
  EXPECT_EQ(master("Other"), "2");
  EXPECT_EQ(master("Same"), "same");
  struct stat passingAfter {};
  stat("../suite/a/Masters/Same.bin", &passingAfter);
  EXPECT_EQ(passingAfter.st_ino, passingInode.st_ino);
  EXPECT_EQ(fs::last_write_time("../suite/a/Masters/Same.bin"), passingBefore);
  // Exactly the three masters remain, so the file written beside each master was renamed over it
  // and none was left.
  EXPECT_EQ(mastersFolder(), (std::vector<std::string>{"Changed.bin", "Other.bin", "Same.bin"}));

  // A second run without --accept passes all three, which shows the replaced masters now equal
  // their actual outputs.
  const CliRun again = runCli({"verify", "-f", "bin", "../suite"}, m_catalogue);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(linesOf(again.out).back(), "3 passed, 0 failed");
}

TEST_F(CliAccept, SaysWhatCannotBeAccepted) {
  writePair("NoActual", "kept", nullptr);
  writePair("Invalid", "kept too", "INVALID");
  writePair("Unreadable", "UNREADABLE", "fresh");

  const CliRun run = runCli({"verify", "-f", "bin", "--accept", "../suite"}, m_catalogue);

  EXPECT_EQ(run.status, 1);
  // The Invalid refusal names the actual path because that result names no master; the other two
  // name the master, and the lines come in name order.
  EXPECT_EQ(
      run.err,
      "mxdiff: cannot accept ../webcontent/bi/v5DebugBIN/Invalid.bin: the output is not equivalent and names "
      "no master\n"
      "mxdiff: cannot accept ../suite/a/Masters/NoActual.bin: its actual output "
      "../webcontent/bi/v5DebugBIN/NoActual.bin is missing\n"
      "mxdiff: cannot accept ../suite/a/Masters/Unreadable.bin: the master is missing or unreadable, so "
      "nothing was compared\n");
  // Every refusal is counted in the count line while the tally still shows all three as failed.
  EXPECT_EQ(lastLines(run.out, 2),
            (std::vector<std::string>{"0 masters replaced, 3 could not be accepted", "0 passed, 3 failed"}));
  EXPECT_EQ(master("NoActual"), "kept");
  EXPECT_EQ(master("Invalid"), "kept too");
  EXPECT_EQ(master("Unreadable"), "UNREADABLE");
}

/// A failure whose master is left alone: how its files are laid out and why it is refused.
struct RefusedCase {
  const char* name;
  // Each plant lays out its own files, since the cases differ in which of the two paths is a link,
  // a folder or a regular file.
  std::function<void(const TempWorkspace&)> plant;  ///< lays out the master and actual "Report.bin"
  std::string reason;                               ///< after "mxdiff: cannot accept <master>: "
  // For a master that is a link this is the link's target, whose contents must stay "old".
  std::string master;                               ///< the master's path afterwards: the same file
};

// gtest prints a parameter through PrintTo, so failures show the case's name instead of its raw
// bytes.
void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.name; }

const char* const kReportMaster = "../suite/a/Masters/Report.bin";
const char* const kReportActual = "../webcontent/bi/v5DebugBIN/Report.bin";

class CliAcceptRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(CliAcceptRefuses, LeavesTheMasterAndSaysWhy) {
  // Each case makes its own workspace and catalogue because a parameterised test gets no CliAccept
  // fixture.
  TempWorkspace workspace;
  std::vector<std::string> log;
  const mxcli::FormatCatalogue catalogue(fakeFormatRows(log));
  workspace.writeFile("../suite/a/Report.spec", "a report\n");
  GetParam().plant(workspace);
  struct stat before {};
  // lstat does not follow links, so for a master that is a link the inode recorded is the link's
  // own, which a rename would change.
  ASSERT_EQ(lstat(kReportMaster, &before), 0);

  const CliRun run = runCli({"verify", "-f", "bin", "--accept", "../suite"}, catalogue);

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mxdiff: cannot accept ../suite/a/Masters/Report.bin: " + GetParam().reason + "\n");
  EXPECT_EQ(lastLines(run.out, 2),
            (std::vector<std::string>{"0 masters replaced, 1 could not be accepted", "0 passed, 1 failed"}));
  struct stat after {};
  ASSERT_EQ(lstat(kReportMaster, &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the master was replaced";
  // This is read through the case's master path, the link's target when the master is a link, to
  // show the target was not written through.
  EXPECT_EQ(workspace.readFile(GetParam().master), "old");
  // One entry means no file written beside the master was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("../suite/a/Masters"), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CliAcceptRefuses,
    testing::Values(RefusedCase{"ActualLinkedToAFileElsewhere",
                                [](const TempWorkspace& workspace) {
                                  workspace.writeFile(kReportMaster, "old");
                                  workspace.writeFile("../private/secret.txt", "secret");
                                  fs::create_directories("../webcontent/bi/v5DebugBIN");
                                  // The link's target is absolute and outside the suite; accepting
                                  // it would copy that file's contents into the master.
                                  fs::create_symlink(fs::absolute("../private/secret.txt"), kReportActual);
                                },
                                "its actual output ../webcontent/bi/v5DebugBIN/Report.bin is a symbolic link",
                                kReportMaster},
                    RefusedCase{
                        "ActualThatIsAFolder",
                        [](const TempWorkspace& workspace) {
                          workspace.writeFile(kReportMaster, "old");
                          // A folder at the actual's path is refused as not a regular file, apart
                          // from the link case.
                          fs::create_directories(kReportActual);
                        },
                        "its actual output ../webcontent/bi/v5DebugBIN/Report.bin is not a regular file",
                        kReportMaster},
                    RefusedCase{"MasterThatIsALink",
                                [](const TempWorkspace& workspace) {
                                  workspace.writeFile("../shared/Report.bin", "old");
                                  workspace.writeFile(kReportActual, "new");
                                  fs::create_directories("../suite/a/Masters");
                                  // Resolved from ../suite/a/Masters, three steps up and then into
                                  // shared gives ../shared/Report.bin, the file the case checks
                                  // afterwards.
                                  fs::create_symlink("../../../shared/Report.bin", kReportMaster);
                                },
                                "the master is a symbolic link; change the link or its target by hand",
                                "../shared/Report.bin"}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return row.param.name; });

/// Runs the built command as a user who cannot read a file of mode 000:
/// `nobody` when the tests run as root, who reads every file.
Finished runAsUnprivileged(std::vector<std::string> arguments) {
  // MXDIFF_EXE names the built executable that these runs start.
  const char* executable = std::getenv("MXDIFF_EXE");
  // A user other than root cannot read a file of mode 000, so the command runs as it is.
  if (geteuid() != 0) return runExecutable(executable, arguments);
  // setpriv switches to nobody and nogroup and drops the supplementary groups, and the executable
  // and its arguments follow its options.
  arguments.insert(arguments.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", executable});
  return runExecutable("/usr/bin/setpriv", arguments);
}

TEST(CliAcceptUnreadable, AMasterThatCannotBeReadIsNeverReplaced) {
  // The actual output equals the master: whatever the engine makes of a master
  // it cannot read, nothing was found to differ.
  TempWorkspace workspace;
  workspace.writeFile("../suite/a/Report.spec", "a report\n");
  // The actual equals the master, so the only reason not to accept it is that the master cannot be
  // read.
  workspace.writeFile("../suite/a/Masters/CSV/Report.csv", "a,b\n1,2\n");
  workspace.writeFile("../webcontent/bi/v5DebugCSV/Report.csv", "a,b\n1,2\n");
  fs::permissions("..", fs::perms::all);
  fs::permissions("../suite/a/Masters/CSV", fs::perms::all);  // so only the master's mode stands in the way
  // Mode 000 is set last, after the writes above, so the workspace could still create the file.
  fs::permissions("../suite/a/Masters/CSV/Report.csv", fs::perms::none);

  const Finished run = runAsUnprivileged({"verify", "-f", "csv", "--accept", "../suite"});

  EXPECT_EQ(run.status, 1) << run.out << run.err;
  // rfind with position 0 checks only the prefix; the reason after it is not fixed here.
  EXPECT_EQ(run.err.rfind("mxdiff: cannot accept ../suite/a/Masters/CSV/Report.csv: ", 0), 0u) << run.err;
  EXPECT_NE(run.out.find("0 masters replaced, 1 could not be accepted\n"), std::string::npos) << run.out;
  EXPECT_EQ(workspace.readFile("../suite/a/Masters/CSV/Report.csv"), "a,b\n1,2\n");
  // The mode is unchanged as well, so the master was neither replaced nor given new permissions.
  EXPECT_EQ(fs::status("../suite/a/Masters/CSV/Report.csv").permissions(), fs::perms::none);
}

/// One result of the given kind, for a master "old" whose actual output is "new".
struct KindCase {
  mxcli::ResultKind kind;
  std::string reason;
  std::string refusal;  ///< the line on the error stream; empty when the master is accepted
};

// Drives MasterAcceptor without the command line: one result per row, and the master's contents
// show whether it was replaced.
TEST(CliMasterAcceptor, AcceptsOnlyADifferenceInContents) {
  using mxcli::ResultKind;
  const std::string refused = "mxdiff: cannot accept ../suite/a/Masters/Report.bin: ";
  const KindCase rows[] = {
      {ResultKind::ContentsDiffer, "", ""},
      {ResultKind::ContentsDiffer, "page 2 differs", ""},
      {ResultKind::ContentsDifferNormalized, "", ""},
      {ResultKind::CouldNotCompare, "the interpreter /no/such/python could not be started",
       refused + "it could not be compared: the interpreter /no/such/python could not be started\n"},
      {ResultKind::CouldNotCompare, "", refused + "it could not be compared\n"},
      {ResultKind::MissingMaster, "",
       refused + "the master is missing or unreadable, so nothing was compared\n"},
      {ResultKind::MissingActual, "",
       refused + "its actual output ../webcontent/bi/v5DebugBIN/Report.bin is missing\n"},
      {ResultKind::NotEquivalent, "",
       refused + "the output is not equivalent; only a difference in contents is accepted\n"},
      {ResultKind::Error, "",
       "mxdiff: cannot accept the bin masters of ../suite/a/Report.spec: the library raised an error before "
       "all "
       "of them were verified\n"},
      {ResultKind::Pass, "", ""},
  };
  for (const KindCase& row : rows) {
    SCOPED_TRACE(std::string(mxcli::describe(row.kind)) + " " + row.reason);
    TempWorkspace workspace;
    workspace.writeFile(kReportMaster, "old");
    workspace.writeFile(kReportActual, "new");
    mxcli::ResultRecord result;
    result.format = "bin";
    result.kind = row.kind;
    // An Error result carries no master or actual path, so its refusal names the spec and the
    // format instead.
    if (row.kind != ResultKind::Error) {
      result.master = kReportMaster;
      result.actual = kReportActual;
    }
    result.reason = row.reason;
    mxcli::MasterAcceptor acceptor;
    // Each add gives one spec with its results; acceptAll then writes accepted lines to out and
    // refusals to err.
    acceptor.add({"../suite/a/Report.spec", {result}});
    std::ostringstream out;
    std::ostringstream err;

    acceptor.acceptAll(out, err);

    EXPECT_EQ(err.str(), row.refusal);
    // A Pass has no refusal but is not accepted either, so its master stays "old" although the
    // actual differs; the acceptor goes by the kind, not by the files.
    const bool accepted = row.refusal.empty() && row.kind != ResultKind::Pass;
    EXPECT_EQ(workspace.readFile(kReportMaster), accepted ? "new" : "old");
  }
}

/// The failing masters Alpha, Beta and Gamma, and which of them patterns select.
struct SelectionCase {
  std::vector<std::string> patterns;
  std::vector<std::string> accepted;
  std::string count;  ///< the count line
};

TEST_F(CliAccept, AcceptOnlyReplacesTheMastersItsPatternsMatch) {
  const SelectionCase rows[] = {
      {{"*Beta*"}, {"Beta"}, "1 master replaced, 2 not selected by --accept-only"},
      {{"../suite/a/Masters/Alpha.bin", "*/Gamma.bin"},
       {"Alpha", "Gamma"},
       "2 masters replaced, 1 not selected by --accept-only"},
      {{"Alpha.bin"}, {}, "0 masters replaced, 3 not selected by --accept-only"},
      {{"*"}, {"Alpha", "Beta", "Gamma"}, "3 masters replaced"},
  };
  for (const SelectionCase& row : rows) {
    std::string patterns;
    std::vector<std::string> arguments = {"verify", "-f", "bin", "--accept"};
    for (const std::string& pattern : row.patterns) {
      // Each pattern takes its own --accept-only, and a master selected by any of them is
      // replaced.
      arguments.insert(arguments.end(), {"--accept-only", pattern});
      patterns += pattern + " ";
    }
    SCOPED_TRACE(patterns);
    arguments.push_back("../suite");
    // Every row writes the masters again as "old", undoing the masters the previous row replaced.
    for (const char* name : {"Alpha", "Beta", "Gamma"}) writePair(name, "old", "new");

    const CliRun run = runCli(arguments, m_catalogue);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> expected;
    for (const std::string& name : row.accepted)
      expected.push_back("accepted ../suite/a/Masters/" + name + ".bin (from ../webcontent/bi/v5DebugBIN/" +
                         name + ".bin)");
    expected.insert(expected.end(), {row.count, "0 passed, 3 failed"});
    // Reads exactly as many trailing lines as expected: the accepted lines, the count line and the
    // tally.
    EXPECT_EQ(lastLines(run.out, expected.size()), expected);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      // A master must hold "new" exactly when its name is in the row's accepted list.
      const bool selected = std::find(row.accepted.begin(), row.accepted.end(), name) != row.accepted.end();
      EXPECT_EQ(master(name), selected ? "new" : "old") << name;
    }
  }
}

TEST_F(CliAccept, AcceptOnlyMatchesThePathAsPrinted) {
  // The master's name holds a real newline.
  writePair("Line\nBreak", "old", "new");
  writePair("Plain", "old", "new");

  const CliRun run =
      runCli({"verify", "-f", "bin", "--accept", "--accept-only", "*Line\\nBreak*", "../suite"}, m_catalogue);

  EXPECT_EQ(master("Line\nBreak"), "new");
  EXPECT_EQ(master("Plain"), "old");
  EXPECT_NE(run.out.find("1 master replaced, 1 not selected by --accept-only\n"), std::string::npos)
      << run.out;
}

TEST_F(CliAccept, DryRunListsWhatWouldBeAcceptedAndChangesNothing) {
  writePair("Changed", "old", "new");
  writePair("NoActual", "kept", nullptr);
  writePair("Other", "1", "2");
  // The inode and write time of Changed show that a dry run neither renames nor rewrites it.
  struct stat before {};
  stat("../suite/a/Masters/Changed.bin", &before);
  const auto modified = fs::last_write_time("../suite/a/Masters/Changed.bin");

  const CliRun run = runCli({"verify", "-f", "bin", "--accept", "--dry-run", "../suite"}, m_catalogue);

  EXPECT_EQ(run.status, 1);
  // A dry run still reports what cannot be accepted, on the error stream as a real run does.
  EXPECT_EQ(run.err,
            "mxdiff: cannot accept ../suite/a/Masters/NoActual.bin: its actual output "
            "../webcontent/bi/v5DebugBIN/NoActual.bin is missing\n");
  EXPECT_EQ(lastLines(run.out, 4),
            (std::vector<std::string>{
                "would accept ../suite/a/Masters/Changed.bin (from ../webcontent/bi/v5DebugBIN/Changed.bin)",
                "would accept ../suite/a/Masters/Other.bin (from ../webcontent/bi/v5DebugBIN/Other.bin)",
                "2 masters would be replaced, 1 could not be accepted", "0 passed, 3 failed"}));
  EXPECT_EQ(master("Changed"), "old");
  EXPECT_EQ(master("Other"), "1");
  struct stat after {};
  stat("../suite/a/Masters/Changed.bin", &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::last_write_time("../suite/a/Masters/Changed.bin"), modified);
  // A dry run writes no file beside the masters either.
  EXPECT_EQ(mastersFolder(), (std::vector<std::string>{"Changed.bin", "NoActual.bin", "Other.bin"}));
}

TEST_F(CliAccept, ReplacesByRenamingSoThatAnOldLinkKeepsTheOldContents) {
  writePair("Report", "old contents", "new contents");
  // A hard link gives the master's inode a second name. Rewriting the master in place would change
  // what the link reads, while a rename leaves the link on the old inode.
  ASSERT_EQ(link("../suite/a/Masters/Report.bin", "../old-link.bin"), 0);

  runCli({"verify", "-f", "bin", "--accept", "../suite"}, m_catalogue);

  EXPECT_EQ(master("Report"), "new contents");
  EXPECT_EQ(m_workspace.readFile("../old-link.bin"), "old contents") << "the master was rewritten in place";
}

TEST(CliAtomicFile, KeepsPermissionsAndLeavesNoTemporaryFile) {
  TempWorkspace workspace;
  workspace.writeFile("target.txt", "old");
  // The mode 0640 is set explicitly, so the check below shows the new file keeps the old one's
  // mode.
  ASSERT_EQ(chmod("target.txt", 0640), 0);

  mxcli::writeFileAtomically("target.txt", "new");

  EXPECT_EQ(workspace.readFile("target.txt"), "new");
  struct stat status {};
  stat("target.txt", &status);
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits of
  // st_mode.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // Only target.txt remains, so no temporary file survived the write.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST(CliAtomicFile, FailureLeavesTheTargetAsItWas) {
  TempWorkspace workspace;
  workspace.writeFile("target.txt", "old");

  // The three calls fail in different ways: a missing source, a missing parent folder, and a
  // target that is a folder holding a file.
  EXPECT_THROW(mxcli::replaceFileAtomically("target.txt", "missing-source.txt"), std::system_error);
  EXPECT_THROW(mxcli::writeFileAtomically("no-folder/target.txt", "new"), std::system_error);
  fs::create_directories("a-folder/inside");
  EXPECT_THROW(mxcli::writeFileAtomically("a-folder", "new"), std::system_error);

  EXPECT_EQ(workspace.readFile("target.txt"), "old");
  // The folder and the folder inside it are untouched, so the failed write did not replace the
  // folder.
  EXPECT_TRUE(fs::is_directory("a-folder/inside"));
  // Two entries, target.txt and a-folder, mean no temporary file was left by any of the failures.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST(CliAtomicFile, NeverCopiesALinkOrWaitsOnAFifo) {
  const struct {
    const char* name;
    std::function<void()> make;  ///< makes "source"
    std::string message;
  } rows[] = {
      {"link", [] { fs::create_symlink("other.txt", "source"); }, "source is a symbolic link"},
      {"dangling link", [] { fs::create_symlink("missing.txt", "source"); }, "source is a symbolic link"},
      {"FIFO", [] { ASSERT_EQ(mkfifo("source", 0600), 0); }, "source is not a regular file"},
      {"folder", [] { fs::create_directory("source"); }, "source is not a regular file"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempWorkspace workspace;
    workspace.writeFile("target.txt", "old");
    workspace.writeFile("other.txt", "linked");
    row.make();
    // In a child with a watchdog: a FIFO waited on would hang the test run.
    const ChildEnd end = runInChild(
        [&] {
          try {
            mxcli::replaceFileAtomically("target.txt", "source");
          } catch (const mxcli::NotARegularFile& failure) {
            // The child's exit code tells the parent what happened: 0 is the expected message, 2
            // another NotARegularFile message, and 1 means the copy went ahead.
            return failure.what() == row.message ? 0 : 2;
          }
          return 1;
        },
        10);
    // A child that did not exit was ended by a signal, for instance by the watchdog, and code then
    // holds the signal.
    EXPECT_TRUE(end.exited) << "ended by signal " << end.code;
    EXPECT_EQ(end.code, 0) << "1: copied, 2: another message";
    // Whatever happened in the child, the target must still hold "old".
    EXPECT_EQ(workspace.readFile("target.txt"), "old");
  }
}

TEST(CliAtomicFile, CopiesAnEmptySource) {
  TempWorkspace workspace;
  workspace.writeFile("target.txt", "old");
  workspace.writeFile("empty.txt", "");
  // A zero-length source is copied, leaving the target empty instead of unchanged.
  mxcli::replaceFileAtomically("target.txt", "empty.txt");
  EXPECT_EQ(workspace.readFile("target.txt"), "");
}

}  // namespace
