// Parsing of the mxdiff command line: commands, every verify option in its
// long, short and attached forms, and the usage errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "cli/app/CommandLine.h"
#include "cli/base/StartupError.h"

using mxcli::CommandLine;
using mxcli::StartupError;
using Command = CommandLine::Command;

namespace {

// Drives CommandLine::parse and CommandLine::acceptCommand with argument lists and checks the
// results without running anything. parse returns a CommandLine whose command picks Help, Version,
// Formats, Verify or Report and whose verify and report members carry the values, while bad input
// throws a StartupError that reports itself as a usage error. The CliVerifyOption suite places one
// OptionRow's options between "verify" and the test "suite", then turns the touched VerifyOptions
// field into a string to compare. joined glues a list with '|' and no leading bar, so {"html",
// "pdf"} becomes html|pdf and an empty list an empty string.
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : "|") + item;
  return text;
}

TEST(CliCommandLine, CommandsAndHelp) {
  const struct {
    std::vector<std::string> arguments;
    Command expected;
  } rows[] = {
      {{"--help"}, Command::Help},
      {{"-h"}, Command::Help},
      {{"help"}, Command::Help},
      {{"--version"}, Command::Version},
      {{"formats"}, Command::Formats},
      {{"formats", "--help"}, Command::Help},
      {{"verify", "suite"}, Command::Verify},
      {{"verify", "-f", "html", "--help", "suite"}, Command::Help},
      {{"verify", "-h"}, Command::Help},
      {{"report", "html", "run.json"}, Command::Report},
      {{"report", "--help"}, Command::Help},
      {{"report", "html", "--version"}, Command::Version},
      {{"verify", "--version"}, Command::Version},
      {{"verify", "-f", "html", "--version", "suite"}, Command::Version},
      {{"verify", "suite", "--version", "--no-such-option"}, Command::Version},
      {{"verify", "--", "--version"}, Command::Verify},
      {{"formats", "--version"}, Command::Version},
  };
  // --help and --version override the command wherever they stand before "--", even after an
  // unknown option, while "--version" after "--" is only a test name and the command stays Verify.
  for (const auto& row : rows) {
    SCOPED_TRACE(joined(row.arguments));
    EXPECT_EQ(CommandLine::parse(row.arguments).command, row.expected);
  }
}

TEST(CliCommandLine, ReportTakesAFolderAndResultsFiles) {
  // The first argument after report is the folder; "--" lets the next results file begin with a
  // dash.
  const CommandLine line = CommandLine::parse({"report", "html", "1.json", "--", "-2.json"});
  EXPECT_EQ(line.report.folder, "html");
  // The dash-led file reaches results intact, and "--" itself is not kept.
  EXPECT_EQ(line.report.results, (std::vector<std::string>{"1.json", "-2.json"}));
}

TEST(CliCommandLine, VerifyDefaults) {
  // With only a test given, every setting keeps its default: one job, shard 1 of 1, no formats
  // chosen, new outputs failing and colour on auto.
  const CommandLine line = CommandLine::parse({"verify", "../suite"});
  EXPECT_EQ(line.verify.tests, std::vector<std::string>{"../suite"});
  EXPECT_EQ(line.verify.testGlob, "*.spec");
  EXPECT_TRUE(line.verify.formats.empty());
  EXPECT_TRUE(line.verify.workingDirectory.empty());
  EXPECT_FALSE(line.verify.accept);
  EXPECT_TRUE(line.verify.acceptOnly.empty());
  EXPECT_FALSE(line.verify.dryRun);
  EXPECT_FALSE(line.verify.writeNormalized);
  EXPECT_FALSE(line.verify.python.has_value());
  EXPECT_FALSE(line.verify.scriptTimeout.has_value());
  EXPECT_EQ(line.verify.engineSettings.cgsOutputDirectoryTypeName, "v5DebugCGS");
  EXPECT_EQ(line.verify.engineSettings.prpOutputDirectoryTypeName, "v5DebugPRP");
  EXPECT_EQ(line.verify.jobs, 1u);
  EXPECT_EQ(line.verify.shard.index, 1u);
  EXPECT_EQ(line.verify.shard.count, 1u);
  EXPECT_EQ(line.verify.newOutputs, mxcli::NewOutputPolicy::Fail);
  EXPECT_FALSE(line.verify.quiet);
  EXPECT_EQ(line.verify.colour, mxcli::ColourMode::Auto);
}

// One verify option case: name titles the test instance and its printout, options are spliced in
// before the test, and field reads back the VerifyOptions member as text to match expected.
struct OptionRow {
  const char* name;
  std::vector<std::string> options;
  std::function<std::string(const mxcli::VerifyOptions&)> field;
  std::string expected;
};

// googletest calls this to print the parameter in failure messages, so a row shows as its name
// rather than raw bytes.
void PrintTo(const OptionRow& row, std::ostream* out) { *out << row.name; }

class CliVerifyOption : public testing::TestWithParam<OptionRow> {};

TEST_P(CliVerifyOption, SetsItsField) {
  std::vector<std::string> arguments = {"verify"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  arguments.push_back("suite");
  const CommandLine line = CommandLine::parse(arguments);
  EXPECT_EQ(GetParam().field(line.verify), GetParam().expected);
  // The test stays the only one, so no option swallowed "suite" as its value.
  EXPECT_EQ(line.verify.tests, std::vector<std::string>{"suite"});
}

const auto directory = [](const mxcli::VerifyOptions& o) { return o.workingDirectory; };
// Formats build up across repeated -f and --format in order, and blanks after commas are dropped,
// as RepeatedFormats and FormatListWithBlanks expect.
const auto formats = [](const mxcli::VerifyOptions& o) { return joined(o.formats); };
// Seven EngineSettings fields in a fixed order joined by '|', so empty ones show as adjacent bars:
// after --suffix= alone the defaults give "", "", v5DebugCGS, "", "", v5DebugPRP, "", which reads
// ||v5DebugCGS|||v5DebugPRP|.
const auto settings = [](const mxcli::VerifyOptions& o) {
  const mxcli::EngineSettings& s = o.engineSettings;
  return s.subFolder + "|" + s.suffix + "|" + s.cgsOutputDirectoryTypeName + "|" + s.cgsMasterSubDirectory +
         "|" + s.cgsFileNameSuffix + "|" + s.prpOutputDirectoryTypeName + "|" + s.prpMasterSubDirectory;
};
// -j auto is expected to equal the count of online processors from sysconf, and 1024 is the
// largest number accepted.
const auto jobs = [](const mxcli::VerifyOptions& o) { return std::to_string(o.jobs); };
const auto shard = [](const mxcli::VerifyOptions& o) {
  return std::to_string(o.shard.index) + "/" + std::to_string(o.shard.count);
};
// " auto" marks a shard taken from the environment: --shard auto after 2/3 resets the pair to 1/1
// and sets the mark, while an explicit K/N after auto clears it.
const auto shardOrAuto = [](const mxcli::VerifyOptions& o) {
  return shard(o) + (o.shardFromEnvironment ? " auto" : "");
};
const auto scriptTimeout = [](const mxcli::VerifyOptions& o) {
  // count() of the stored duration, or "unset" when no --script-timeout was given; 999999999 is
  // the largest value the parser accepts.
  return o.scriptTimeout ? std::to_string(o.scriptTimeout->count()) : std::string("unset");
};
const auto newOutputs = [](const mxcli::VerifyOptions& o) {
  // The last --new-outputs given wins, so warn then fail reads back as fail.
  switch (o.newOutputs) {
    case mxcli::NewOutputPolicy::Fail:
      return std::string("fail");
    case mxcli::NewOutputPolicy::Warn:
      return std::string("warn");
    case mxcli::NewOutputPolicy::Ignore:
      return std::string("ignore");
  }
  // Reached only for a value outside the three enumerators, and keeps every path returning a
  // string.
  return std::string("unknown");
};
const auto quiet = [](const mxcli::VerifyOptions& o) { return std::string(o.quiet ? "quiet" : ""); };
// As with new outputs, the last --color wins, whether written --color=X or --color X.
const auto colour = [](const mxcli::VerifyOptions& o) {
  switch (o.colour) {
    case mxcli::ColourMode::Auto:
      return std::string("auto");
    case mxcli::ColourMode::Always:
      return std::string("always");
    case mxcli::ColourMode::Never:
      return std::string("never");
  }
  return std::string("unknown");
};
const auto flags = [](const mxcli::VerifyOptions& o) {
  // Both flags print in one string, so a row can check them together.
  return std::string(o.accept ? "accept " : "") + (o.writeNormalized ? "normalized" : "");
};

// Each instance is named after its row, as in Options/CliVerifyOption.SetsItsField/ShortDirectory;
// values come attached (-Crun), after '=' or as the next argument.
INSTANTIATE_TEST_SUITE_P(
    Options, CliVerifyOption,
    testing::Values(
        OptionRow{"ShortDirectory", {"-C", "run"}, directory, "run"},
        OptionRow{"AttachedShortDirectory", {"-Crun"}, directory, "run"},
        OptionRow{"LongDirectoryWithEquals", {"--directory=run"}, directory, "run"},
        OptionRow{"FormatList", {"-f", "html,pdf"}, formats, "html|pdf"},
        OptionRow{"FormatListWithBlanks", {"--format", "html, pdf"}, formats, "html|pdf"},
        OptionRow{"RepeatedFormats", {"-fhtml", "--format=csv"}, formats, "html|csv"},
        OptionRow{"TestGlob",
                  {"--tests", "*.test"},
                  [](const mxcli::VerifyOptions& o) { return o.testGlob; },
                  "*.test"},
        OptionRow{"EngineSettings",
                  {"--sub-folder", "batch1", "--suffix=_fr", "--cgs-type", "v5DebugCGSX", "--cgs-master-dir",
                   "CGS", "--cgs-suffix", "tree", "--prp-type", "v5DebugPRPX", "--prp-master-dir", "PRP"},
                  settings,
                  "batch1|_fr|v5DebugCGSX|CGS|tree|v5DebugPRPX|PRP"},
        OptionRow{"EmptySuffixAllowed", {"--suffix="}, settings, "||v5DebugCGS|||v5DebugPRP|"},
        OptionRow{"Reports",
                  {"--summary", "s.xml", "--junit=j.xml"},
                  [](const mxcli::VerifyOptions& o) { return o.summaryPath + "|" + o.junitPath; },
                  "s.xml|j.xml"},
        OptionRow{"JsonReport",
                  {"--json", "results.json"},
                  [](const mxcli::VerifyOptions& o) { return o.jsonPath; },
                  "results.json"},
        OptionRow{"HtmlReport",
                  {"--report=html"},
                  [](const mxcli::VerifyOptions& o) { return o.reportPath; },
                  "html"},
        OptionRow{"Flags", {"--accept", "--normalized"}, flags, "accept normalized"},
        OptionRow{"AcceptOnlyRepeated",
                  {"--accept", "--accept-only", "*/CSV/*", "--accept-only=*Budget*"},
                  [](const mxcli::VerifyOptions& o) { return joined(o.acceptOnly); },
                  "*/CSV/*|*Budget*"},
        OptionRow{"DryRun",
                  {"--dry-run", "--accept"},
                  [](const mxcli::VerifyOptions& o) { return std::string(o.dryRun ? "dry run" : ""); },
                  "dry run"},
        OptionRow{"Jobs", {"-j", "4"}, jobs, "4"}, OptionRow{"AttachedJobs", {"-j2"}, jobs, "2"},
        OptionRow{"LongJobs", {"--jobs=1024"}, jobs, "1024"},
        OptionRow{"JobsForEveryCore", {"-j", "auto"}, jobs, std::to_string(sysconf(_SC_NPROCESSORS_ONLN))},
        OptionRow{"Shard", {"--shard", "2/5"}, shard, "2/5"},
        OptionRow{"LastShard", {"--shard=12/12"}, shard, "12/12"},
        OptionRow{"ShardFromEnvironment", {"--shard=2/3", "--shard", "auto"}, shardOrAuto, "1/1 auto"},
        OptionRow{"ShardAfterAuto", {"--shard", "auto", "--shard", "2/3"}, shardOrAuto, "2/3"},
        OptionRow{"NewOutputsWarn", {"--new-outputs", "warn"}, newOutputs, "warn"},
        OptionRow{"NewOutputsIgnore", {"--new-outputs=ignore"}, newOutputs, "ignore"},
        OptionRow{"NewOutputsFail", {"--new-outputs=warn", "--new-outputs", "fail"}, newOutputs, "fail"},
        OptionRow{"Quiet", {"-q"}, quiet, "quiet"}, OptionRow{"LongQuiet", {"--quiet"}, quiet, "quiet"},
        OptionRow{"ColourNever", {"--color=never"}, colour, "never"},
        OptionRow{"ColourAlways", {"--color", "auto", "--color", "always"}, colour, "always"},
        OptionRow{"ColourAuto", {"--color=never", "--color=auto"}, colour, "auto"},
        OptionRow{"Python",
                  {"--python", "/usr/bin/python3 -B"},
                  [](const mxcli::VerifyOptions& o) { return o.python.value_or("unset"); },
                  "/usr/bin/python3 -B"},
        OptionRow{"ScriptTimeout", {"--script-timeout", "30"}, scriptTimeout, "30"},
        OptionRow{"LongestScriptTimeout", {"--script-timeout=999999999"}, scriptTimeout, "999999999"}),
    [](const testing::TestParamInfo<OptionRow>& row) { return row.param.name; });

TEST(CliCommandLine, TestsMayFollowOptionsAndDoubleDash) {
  // Tests may sit before and between options; after "--" even -f and --odd count as tests.
  const CommandLine line = CommandLine::parse({"verify", "a.spec", "--accept", "b", "--", "--odd", "-f"});
  EXPECT_EQ(line.verify.tests, (std::vector<std::string>{"a.spec", "b", "--odd", "-f"}));
  EXPECT_TRUE(line.verify.accept);
}

// The accept command repeats what selects and compares the run, in the same
// words, and leaves out what names its folder, writes reports or accepts.
TEST(CliCommandLine, AcceptCommandKeepsWhatSelectsAndComparesTheRun) {
  // Kept options stay in their original spelling and order, including empty values such as
  // --suffix "" and values that start with a dash such as --python -python3; the tests come after
  // them and a single --accept closes the line.
  const struct {
    std::vector<std::string> arguments;  // after "mxdiff verify"
    std::vector<std::string> expected;   // after "mxdiff verify -C /run"
  } rows[] = {
      {{"-C", "there", "-Cthere", "--directory", "there", "--directory=there", "t.spec"},
       {"t.spec", "--accept"}},
      {{"--summary", "s.xml", "--junit=j.xml", "--json", "r.json", "--report", "html", "--normalized",
        "t.spec"},
       {"t.spec", "--accept"}},
      {{"--accept", "--accept-only", "-odd*", "--accept-only=*Budget*", "--dry-run", "t.spec"},
       {"t.spec", "--accept"}},
      {{"-f", "html", "-fcsv", "--format=pdf", "--config", "c.toml", "--tests", "*.t", "t.spec"},
       {"-f", "html", "-fcsv", "--format=pdf", "--config", "c.toml", "--tests", "*.t", "t.spec", "--accept"}},
      {{"--suffix", "", "--sub-folder=", "--cgs-type", "cgs", "--prp-master-dir", "p", "t.spec"},
       {"--suffix", "", "--sub-folder=", "--cgs-type", "cgs", "--prp-master-dir", "p", "t.spec", "--accept"}},
      {{"-j2", "--jobs", "3", "--shard=1/2", "-q", "--color", "never", "--python", "-python3", "t.spec"},
       {"-j2", "--jobs", "3", "--shard=1/2", "-q", "--color", "never", "--python", "-python3", "t.spec",
        "--accept"}},
      {{"--new-outputs", "warn", "--unread-masters=ignore", "--script-timeout", "9", "t.spec"},
       {"--new-outputs", "warn", "--unread-masters=ignore", "--script-timeout", "9", "t.spec", "--accept"}},
      // Tests after the options, and those that look like options without "--".
      {{"a.spec", "-q", "-", "--", "-t", "--json", "b"},
       {"-q", "a.spec", "./-", "./-t", "./--json", "b", "--accept"}},
  };
  // In the last row -q moves ahead of a.spec, and tests that begin with a dash, "-" included, gain
  // "./" so they cannot be read as options: "-" becomes ./- and -t after "--" becomes ./-t, with
  // no "--" in the result.
  for (const auto& row : rows) {
    SCOPED_TRACE(joined(row.arguments));
    // acceptCommand takes the whole command line, program name first, together with the folder the
    // run used.
    std::vector<std::string> commandLine = {"mxdiff", "verify"};
    commandLine.insert(commandLine.end(), row.arguments.begin(), row.arguments.end());
    std::vector<std::string> expected = {"mxdiff", "verify", "-C", "/run"};
    expected.insert(expected.end(), row.expected.begin(), row.expected.end());
    // Comparing joined strings shows both full lines when they differ.
    EXPECT_EQ(joined(CommandLine::acceptCommand(commandLine, "/run")), joined(expected));
  }
}

TEST(CliCommandLine, UsageErrorsSayWhatIsWrong) {
  // Values are checked strictly: -j needs 1 to 1024 or auto and rejects a leading space, a sign,
  // trailing letters and a twenty-digit number; --shard needs exactly one slash with 1 <= K <= N;
  // --script-timeout needs whole seconds up to 999999999.
  const struct {
    std::vector<std::string> arguments;
    // --color takes the next argument as its value, so "--color suite" names 'suite' in the
    // message; options before the command and --accept-only or --dry-run without --accept are
    // errors too.
    std::string message;
  } rows[] = {
      {{}, "no command given"},
      {{"check"}, "unknown command 'check'"},
      {{"-f", "html", "verify"},
       "unknown option '-f' (options follow the command: mxdiff verify [options] TEST...)"},
      {{"formats", "extra"}, "formats takes no arguments"},
      {{"report", "html"}, "report needs a folder and at least one JSON results file"},
      {{"report", "html", "", "run.json"}, "report needs non-empty paths"},
      {{"report", "-f", "html", "run.json"}, "unknown option '-f' of report"},
      {{"verify", "--report=", "suite"}, "option '--report' needs a non-empty value"},
      {{"verify"}, "verify needs at least one test file or folder"},
      {{"verify", "--accept"}, "verify needs at least one test file or folder"},
      {{"verify", "--colour", "suite"}, "unknown option '--colour'"},
      {{"verify", "-x", "suite"}, "unknown option '-x'"},
      {{"verify", "suite", "--summary"}, "option '--summary' needs a value"},
      {{"verify", "suite", "-C"}, "option '-C' needs a value"},
      {{"verify", "--accept=yes", "suite"}, "option '--accept' takes no value"},
      {{"verify", "--accept-only", "*Budget*", "suite"}, "--accept-only needs --accept"},
      {{"verify", "--dry-run", "suite"}, "--dry-run needs --accept"},
      {{"verify", "--accept", "--accept-only=", "suite"}, "option '--accept-only' needs a non-empty value"},
      {{"verify", "--accept", "--dry-run=no", "suite"}, "option '--dry-run' takes no value"},
      {{"verify", "--python=", "suite"}, "option '--python' needs a non-empty value"},
      {{"verify", "--cgs-type", "", "suite"}, "option '--cgs-type' needs a non-empty value"},
      {{"verify", "-f", "", "suite"}, "option '-f' needs a non-empty value"},
      {{"verify", "-f", "html,,pdf", "suite"}, "empty format name in 'html,,pdf'"},
      {{"verify", "--tests=", "suite"}, "option '--tests' needs a non-empty value"},
      {{"verify", "-j", "0", "suite"}, "-j needs a number of processes from 1 to 1024 or 'auto', not '0'"},
      {{"verify", "--jobs=1025", "suite"},
       "-j needs a number of processes from 1 to 1024 or 'auto', not '1025'"},
      {{"verify", "-j", "-2", "suite"}, "-j needs a number of processes from 1 to 1024 or 'auto', not '-2'"},
      {{"verify", "-j", "2x", "suite"}, "-j needs a number of processes from 1 to 1024 or 'auto', not '2x'"},
      {{"verify", "-j", " 2", "suite"}, "-j needs a number of processes from 1 to 1024 or 'auto', not ' 2'"},
      {{"verify", "-j", "99999999999999999999", "suite"},
       "-j needs a number of processes from 1 to 1024 or 'auto', not '99999999999999999999'"},
      {{"verify", "suite", "-j"}, "option '-j' needs a value"},
      {{"verify", "--shard", "0/3", "suite"}, "--shard needs K/N with 1 <= K <= N or 'auto', not '0/3'"},
      {{"verify", "--shard", "4/3", "suite"}, "--shard needs K/N with 1 <= K <= N or 'auto', not '4/3'"},
      {{"verify", "--shard", "1/0", "suite"}, "--shard needs K/N with 1 <= K <= N or 'auto', not '1/0'"},
      {{"verify", "--shard", "3", "suite"}, "--shard needs K/N with 1 <= K <= N or 'auto', not '3'"},
      {{"verify", "--shard", "/3", "suite"}, "--shard needs K/N with 1 <= K <= N or 'auto', not '/3'"},
      {{"verify", "--shard", "1/3/5", "suite"}, "--shard needs K/N with 1 <= K <= N or 'auto', not '1/3/5'"},
      {{"verify", "--script-timeout", "0", "suite"},
       "--script-timeout needs a whole number of seconds from 1 to 999999999, not '0'"},
      {{"verify", "--script-timeout", "1.5", "suite"},
       "--script-timeout needs a whole number of seconds from 1 to 999999999, not '1.5'"},
      {{"verify", "--script-timeout=-3", "suite"},
       "--script-timeout needs a whole number of seconds from 1 to 999999999, not '-3'"},
      {{"verify", "--script-timeout", "1000000000", "suite"},
       "--script-timeout needs a whole number of seconds from 1 to 999999999, not '1000000000'"},
      {{"verify", "--script-timeout=", "suite"}, "option '--script-timeout' needs a non-empty value"},
      {{"verify", "--shard", "1/99999999999999999999", "suite"},
       "--shard needs K/N with 1 <= K <= N or 'auto', not '1/99999999999999999999'"},
      {{"verify", "--new-outputs", "skip", "suite"}, "--new-outputs needs fail, warn or ignore, not 'skip'"},
      {{"verify", "--new-outputs=", "suite"}, "option '--new-outputs' needs a non-empty value"},
      {{"verify", "--color=yes", "suite"}, "--color needs auto, always or never, not 'yes'"},
      {{"verify", "--color", "suite"}, "--color needs auto, always or never, not 'suite'"},
      {{"verify", "--quiet=yes", "suite"}, "option '--quiet' takes no value"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(joined(row.arguments));
    // A parse that returns records a failure and moves on to the next row; an exception other than
    // StartupError would escape and fail the whole test.
    try {
      CommandLine::parse(row.arguments);
      ADD_FAILURE() << "no error";
    } catch (const StartupError& error) {
      EXPECT_EQ(error.what(), row.message);
      // Every row here must be a usage error, not some other kind of StartupError.
      EXPECT_TRUE(error.isUsageError());
    }
  }
}

}  // namespace
