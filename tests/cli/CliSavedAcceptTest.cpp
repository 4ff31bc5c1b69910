// mxdiff accept: masters replaced from a saved run (a report folder, or its
// JSON alone) without comparing again, and every refusal of a report folder
// that is outside input: changed masters or outputs, planted links, FIFOs,
// huge or missing pending copies, masters outside the suite; masters stay
// byte-identical after each refusal. The pending copies and their limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "CliRun.h"
#include "FakeFormats.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

class CliSavedAccept : public testing::Test {
 protected:
  // Members are built in declaration order, so m_log exists before fakeFormatRows receives it to
  // build m_catalogue; reordering the fields would hand it an unbuilt vector.
  CliSavedAccept() : m_catalogue(fakeFormatRows(m_log)) {}

  // Lays out one test, e.g. "Changed": the spec suite/a/Changed.spec, its master
  // suite/a/Masters/Changed.bin and the run's output webcontent/bi/v5DebugBIN/Changed.bin, all one
  // folder up from the current one.
  void writePair(const std::string& name, const std::string& master, const std::string& actual) {
    m_workspace.writeFile("../suite/a/" + name + ".spec", "a report\n");
    m_workspace.writeFile("../suite/a/Masters/" + name + ".bin", master);
    m_workspace.writeFile("../webcontent/bi/v5DebugBIN/" + name + ".bin", actual);
  }
  std::string master(const std::string& name) const {
    return m_workspace.readFile("../suite/a/Masters/" + name + ".bin");
  }
  CliRun run(std::vector<std::string> arguments) { return runCli(arguments, m_catalogue); }
  /// A run whose report folder "../report" keeps the pending outputs.
  CliRun verifyWithReport(std::vector<std::string> more = {}) {
    // --report "../report" makes the run write results.json there and keep the pending copies; the
    // suite goes last, after any extra options.
    std::vector<std::string> arguments = {"verify", "-f", "bin", "--report", "../report"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back("../suite");
    return run(arguments);
  }
  static Json results() {
    // The path is relative to the current folder; Json::parse throws when the file is missing or
    // not JSON.
    std::ifstream in("../report/results.json");
    return Json::parse(in);
  }
  static void saveResults(const Json& document) {
    // The temporary stream truncates the file, so the saved document replaces the old one
    // completely.
    std::ofstream("../report/results.json") << document.dump(2);
  }
  /// The "accept" object of the result of `master` in the report's results.
  static Json& acceptOf(Json& document, const std::string& master) {
    // Returns a reference into `document`, so changes made through it are what saveResults writes;
    // at("accept") throws for a result without that object, such as a passing one.
    for (Json& result : document.at("results")) {
      if (result.at("master") == master) return result.at("accept");
    }
    throw std::runtime_error("no result for " + master);
  }

  TempWorkspace m_workspace;
  std::vector<std::string> m_log;
  mxcli::FormatCatalogue m_catalogue;
};

TEST_F(CliSavedAccept, AReportFolderKeepsTheActualOutputsAndTheirHashesForAcceptingLater) {
  writePair("Changed", "old", "new contents");
  writePair("Same", "same", "same");
  // Status 1 because Changed differs from its master.
  ASSERT_EQ(verifyWithReport().status, 1);
  Json document = results();
  const Json& accept = acceptOf(document, "../suite/a/Masters/Changed.bin");
  EXPECT_EQ(accept.at("master"), "../suite/a/Masters/Changed.bin");
  // 12 is the length of "new contents".
  EXPECT_EQ(accept.at("actual_bytes"), 12);
  // A SHA-256 hash written in hex has 64 characters.
  EXPECT_EQ(accept.at("actual_sha256").get<std::string>().size(), 64u);
  EXPECT_EQ(m_workspace.readFile("../report/" + accept.at("pending").get<std::string>()), "new contents");
  // Passing results carry nothing more.
  for (const Json& result : document.at("results")) {
    if (result.at("kind") == "pass") {
      EXPECT_FALSE(result.contains("accept"));
    }
  }

  // Accepted from the folder, after the run's actual output is gone: the copy is what counts.
  fs::remove("../webcontent/bi/v5DebugBIN/Changed.bin");
  const CliRun accepted = run({"accept", "../report"});
  EXPECT_EQ(accepted.status, 0) << accepted.err;
  EXPECT_EQ(master("Changed"), "new contents");
  EXPECT_EQ(master("Same"), "same");
  EXPECT_NE(accepted.out.find("accepted ../suite/a/Masters/Changed.bin (from ../report/pending/"),
            std::string::npos)
      << accepted.out;
  // Same passed, so only one master is replaced.
  EXPECT_NE(accepted.out.find("1 master replaced\n"), std::string::npos);
}

TEST_F(CliSavedAccept, JsonAloneTakesTheActualOutputAtItsRecordedPathWhenItsHashStillHolds) {
  writePair("Changed", "old", "new");
  ASSERT_EQ(verifyWithReport().status, 1);
  // With the report folder removed there are no pending copies, so accepting must read the output
  // at the path the JSON recorded, checked against the recorded hash.
  fs::copy_file("../report/results.json", "../alone.json");
  fs::remove_all("../report");
  // --dry-run prints what it would do and writes nothing, as the unchanged "old" master below
  // shows.
  const CliRun dry = run({"accept", "../alone.json", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("would accept ../suite/a/Masters/Changed.bin (from ./../webcontent/bi/v5DebugBIN/"
                         "Changed.bin)"),
            std::string::npos)
      << dry.out;
  EXPECT_EQ(master("Changed"), "old");
  EXPECT_EQ(run({"accept", "../alone.json"}).status, 0);
  EXPECT_EQ(master("Changed"), "new");
}

// Each row spoils one thing after a fresh run; the loop checks that the master is unchanged, that
// Other.bin is untouched and that the error names the master and the reason.
TEST_F(CliSavedAccept, EveryRefusalLeavesTheMasterByteIdenticalAndSaysWhy) {
  const struct {
    const char* name;
    std::function<void(Json&)> spoil;  ///< changes the report folder, its results or the suite
    const char* reason;
  } rows[] = {
      {"master changed since the run",
       [](Json&) { std::ofstream("../suite/a/Masters/Changed.bin") << "edited by hand"; },
       "the master changed since the run"},
      {"pending copy altered",
       [](Json& accept) { std::ofstream("../report/" + accept.at("pending").get<std::string>()) << "NEW"; },
       "changed since the run"},
      {"pending copy missing",
       [](Json& accept) { fs::remove("../report/" + accept.at("pending").get<std::string>()); },
       "No such file or directory"},
      {"link planted in pending/",
       [](Json& accept) {
         const std::string copy = "../report/" + accept.at("pending").get<std::string>();
         fs::remove(copy);
         // The link points at the real output, whose contents still match the hash, so the refusal
         // can only come from the link itself.
         fs::create_symlink(fs::absolute("../webcontent/bi/v5DebugBIN/Changed.bin"), copy);
       },
       "is a symbolic link"},
      {"FIFO planted in pending/",
       [](Json& accept) {
         const std::string copy = "../report/" + accept.at("pending").get<std::string>();
         fs::remove(copy);
         // A fatal assertion in a void lambda returns from the lambda only; the loop still runs
         // accept and checks the master.
         ASSERT_EQ(mkfifo(copy.c_str(), 0600), 0);
       },
       "is not a regular file"},
      {"huge pending file",
       [](Json& accept) {
         std::ofstream copy("../report/" + accept.at("pending").get<std::string>());
         // 1 << 20 bytes, far more than the 3 bytes of "new" that the run compared.
         copy << std::string(std::size_t{1} << 20, 'x');
       },
       "is larger than the 3 bytes the run compared"},
      {"pending copy outside the pending folder",
       [](Json& accept) { accept["pending"] = "../run/../../suite/a/Masters/Changed.bin"; },
       "is not in the report's pending folder"},
      {"link planted where the master was",
       [](Json&) {
         fs::remove("../suite/a/Masters/Changed.bin");
         // The relative target resolves inside Masters, so the link leads to a real master file.
         fs::create_symlink("Other.bin", "../suite/a/Masters/Changed.bin");
       },
       "symbolic link"},
      {"master folder replaced by a link",
       [](Json&) {
         fs::rename("../suite/a/Masters", "../suite/a/RealMasters");
         // Masters still resolves to the same files, now through a folder link.
         fs::create_directory_symlink("RealMasters", "../suite/a/Masters");
       },
       "passes through the symbolic link"},
      {"../../etc/passwd as a master", [](Json& accept) { accept["master"] = "../../etc/passwd"; },
       "outside the folders of the run's tests"},
      {"climbs out after the suite",
       [](Json& accept) { accept["master"] = "../suite/a/Masters/../../../x.bin"; }, "climbs with '..'"},
      {"absolute master", [](Json& accept) { accept["master"] = "/etc/passwd"; }, "not relative"},
      {"not a master of its format", [](Json& accept) { accept["master"] = "../suite/a/Masters/Other.bin"; },
       "does not match Changed*"},
      {"not in the masters folder of its test",
       [](Json& accept) { accept["master"] = "../suite/a/Changed.bin"; }, "not in the Masters folder"},
      {"unknown format",
       [](Json&) {
         // This row ignores its argument and rewrites results.json itself, which is why the loop
         // skips saveResults for it; saving the older document there would undo the change.
         Json document = results();
         for (Json& result : document.at("results")) result["format"] = "nosuch";
         saveResults(document);
       },
       "its format 'nosuch' is not known here"},
      {"hash that is no SHA-256", [](Json& accept) { accept["actual_sha256"] = "zz"; }, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Both folders are rebuilt because earlier rows leave links, FIFOs, a RealMasters folder or
    // edited masters behind.
    fs::remove_all("../report");
    fs::remove_all("../suite");
    writePair("Changed", "old", "new");
    // A second master in the same folder, which some rows point the result at or link to.
    m_workspace.writeFile("../suite/a/Masters/Other.bin", "other");
    ASSERT_EQ(verifyWithReport().status, 1);
    Json document = results();
    row.spoil(acceptOf(document, "../suite/a/Masters/Changed.bin"));
    if (std::string(row.name) != "unknown format") saveResults(document);
    const std::string before = master("Changed");
    const CliRun refused = run({"accept", "../report"});
    EXPECT_EQ(master("Changed"), before);
    EXPECT_EQ(m_workspace.readFile("../suite/a/Masters/Other.bin"), "other");
    // No file named passwd.mxdiff may appear next to the path the "../../etc/passwd" row names.
    EXPECT_FALSE(m_workspace.exists("../../etc/passwd.mxdiff"));
    if (*row.reason == '\0') {
      EXPECT_EQ(refused.status, 2) << refused.err;  // a results file that is not ours is a set-up error
      continue;
    }
    // A refusal of single masters gives status 1, against 2 for a results file rejected whole.
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.err.find("mxdiff: cannot accept ../suite/a/Masters/Changed.bin: "), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find(row.reason), std::string::npos) << refused.err;
  }
}

TEST_F(CliSavedAccept, ResultsThatCannotBeAcceptedAndPatternsThatSelectNothingAreRefused) {
  writePair("Changed", "old", "new");
  // Lost has a spec and a master but no output, so the run records it as failing with nothing to
  // accept from.
  m_workspace.writeFile("../suite/a/Lost.spec", "a report\n");
  m_workspace.writeFile("../suite/a/Masters/Lost.bin", "lost");
  ASSERT_EQ(verifyWithReport().status, 1);
  // A pattern that selects nothing is a usage error, status 2, and nothing is replaced.
  const CliRun none = run({"accept", "../report", "--only", "*Nothing*"});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("--only pattern '*Nothing*' matches no failing master of the run"),
            std::string::npos);
  EXPECT_EQ(master("Changed"), "old");

  const CliRun missing = run({"accept", "../report", "--only", "*Lost*"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot accept ../suite/a/Masters/Lost.bin: its actual output"),
            std::string::npos)
      << missing.err;
  // With only Lost selected, Changed is counted as not selected and left as it is.
  EXPECT_NE(missing.out.find("0 masters replaced, 1 could not be accepted, 1 not selected by --only"),
            std::string::npos)
      << missing.out;
  EXPECT_EQ(master("Changed"), "old");
  EXPECT_EQ(master("Lost"), "lost");

  const CliRun one = run({"accept", "../report", "--only", "*Changed*"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(master("Changed"), "new");
}

TEST_F(CliSavedAccept, APendingLimitKeepsHashesButNoCopiesPastIt) {
  // Each output is 600 bytes: one fits under 1K, both together (1200) do not, so one copy is kept
  // and the other is dropped.
  writePair("A", "old", std::string(600, 'a'));
  writePair("B", "old", std::string(600, 'b'));
  ASSERT_EQ(verifyWithReport({"--pending-limit", "1K"}).status, 1);
  Json document = results();
  EXPECT_FALSE(acceptOf(document, "../suite/a/Masters/A.bin").at("pending").is_null());
  const Json& notKept = acceptOf(document, "../suite/a/Masters/B.bin");
  EXPECT_TRUE(notKept.at("pending").is_null());
  EXPECT_NE(notKept.at("not_kept").get<std::string>().find("--pending-limit"), std::string::npos);
  const CliRun accepted = run({"accept", "../report"});
  EXPECT_EQ(accepted.status, 1);
  EXPECT_EQ(master("A"), std::string(600, 'a'));
  EXPECT_EQ(master("B"), "old");
  // The dropped copy's result still fails accept while A is replaced, giving status 1 overall.
  EXPECT_NE(accepted.err.find("accept it with a new run"), std::string::npos) << accepted.err;

  // Empty, a bad suffix, a negative value, a bare suffix and an overlarge number are all usage
  // errors.
  for (const char* wrong : {"", "1X", "-1", "K", "99999999999"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(verifyWithReport({"--pending-limit", wrong}).status, 2);
  }
  // --pending-limit without --report is rejected as well.
  EXPECT_EQ(run({"verify", "-f", "bin", "--pending-limit", "1M", "../suite"}).status, 2);
}

// With the real CSV engine, which finds outputs that no master checks and says its master pattern.
TEST_F(CliSavedAccept, ANewOutputBecomesAMasterOnlyWhileItsPlaceIsFreeAndOnlyWithTheEnginesPattern) {
  // The standard catalogue instead of the fakes; R_totals.csv has no master, so it is a new output
  // whose master must match R*.csv.
  const mxcli::FormatCatalogue& standard = mxcli::FormatCatalogue::standard();
  m_workspace.writeFile("../suite/a/R.spec", "a report\n");
  m_workspace.writeFile("../suite/a/Masters/CSV/R.csv", "a,b\n");
  m_workspace.writeFile("../webcontent/bi/v5DebugCSV/R.csv", "a,b\n");
  m_workspace.writeFile("../webcontent/bi/v5DebugCSV/R_totals.csv", "t\n");
  ASSERT_EQ(runCli({"verify", "-f", "csv", "--report", "../report", "../suite"}, standard).status, 1);
  // The copy is taken before results.json is spoiled, leaving an unspoiled report for the next
  // step.
  fs::copy("../report", "../report-copy", fs::copy_options::recursive);
  Json document = results();
  // A .txt name does not match R*.csv, so accept refuses and creates nothing.
  acceptOf(document, "../suite/a/Masters/CSV/R_totals.csv")["master"] = "../suite/a/Masters/CSV/R_totals.txt";
  saveResults(document);
  const CliRun wrongName = runCli({"accept", "../report"}, standard);
  EXPECT_EQ(wrongName.status, 1);
  EXPECT_NE(wrongName.err.find("does not match R*.csv"), std::string::npos) << wrongName.err;
  EXPECT_FALSE(m_workspace.exists("../suite/a/Masters/CSV/R_totals.txt"));

  // A second unspoiled copy, for the accept after the master has been created.
  fs::copy("../report-copy", "../report-again", fs::copy_options::recursive);
  const CliRun created = runCli({"accept", "../report-copy"}, standard);
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_NE(created.out.find("created ../suite/a/Masters/CSV/R_totals.csv"), std::string::npos)
      << created.out;
  EXPECT_EQ(m_workspace.readFile("../suite/a/Masters/CSV/R_totals.csv"), "t\n");
  // A file now stands where the master goes; accepting again from a report made before it existed
  // must refuse rather than overwrite it.
  std::ofstream("../suite/a/Masters/CSV/R_totals.csv") << "mine";
  const CliRun again = runCli({"accept", "../report-again"}, standard);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("a file appeared where its master would be"), std::string::npos) << again.err;
  EXPECT_EQ(m_workspace.readFile("../suite/a/Masters/CSV/R_totals.csv"), "mine");
}

TEST_F(CliSavedAccept, AReportFolderCopiedElsewhereAcceptsIntoAnotherCheckoutNamedWithC) {
  writePair("Changed", "old", "new");
  ASSERT_EQ(verifyWithReport().status, 1);
  // The laptop: a checkout of the suite elsewhere, and only the report folder downloaded.
  fs::create_directories("../laptop/checkout/run");
  fs::copy("../suite", "../laptop/checkout/suite", fs::copy_options::recursive);
  fs::copy("../report", "../laptop/downloaded", fs::copy_options::recursive);
  // With the original report gone, only the downloaded copy can supply the outputs.
  fs::remove_all("../report");
  // "../../downloaded" is relative to the -C folder: laptop/checkout/run climbs to
  // laptop/downloaded.
  const CliRun accepted = run({"accept", "-C", "../laptop/checkout/run", "../../downloaded"});
  EXPECT_EQ(accepted.status, 0) << accepted.err;
  EXPECT_EQ(m_workspace.readFile("../laptop/checkout/suite/a/Masters/Changed.bin"), "new");
  // The master at the original suite stays "old", so accept wrote only into the other checkout.
  EXPECT_EQ(master("Changed"), "old");
}

}  // namespace
