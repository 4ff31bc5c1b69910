/*
 * Holds the fixed texts of `mxdiff --help` and `mxdiff --version`. Both are returned as pointers
 * to string literals with static storage, so callers may keep them for the whole run and must not
 * free them.
 */
#include "cli/app/HelpText.h"

namespace mxcli {

// The help is one raw string literal. Its quotes, `*`, `$` and backslash-free paths reach the
// terminal as written, with no escapes needed. The text starts right after the opening delimiter
// and ends with a newline, so printing it leaves the cursor on a fresh line. The option names,
// defaults and subcommands are plain text: this function reads nothing from CommandLine,
// VerifyOptions or the catalogue. A changed option, spelling or default must therefore be changed
// here as well, or the help and the parser will disagree.
const char* helpText() {
  // The exit statuses at the end match ExitStatus in MxdiffCommand.h: 0 is kAllPassed, 1 is
  // kSomeFailed and 2 is kStartupFailed. A stopped run exits with 128 plus the signal, so SIGINT
  // (2) gives 130 and SIGTERM (15) gives 143. The quiet SIGPIPE ending corresponds to kReaderGone,
  // which runMxdiff returns once readerGone holds. The usage lines name the commands runCommand
  // dispatches: verify, report, accept, formats, rules, config, help and version. The defaults
  // stated here, such as jobs 1, --new-outputs fail, --unread-masters warn and a 600-second script
  // limit, are repeated as text only.
  return R"(Usage: mxdiff verify [options] TEST...
       mxdiff report FOLDER RESULTS.json...
       mxdiff accept [options] REPORT_DIR|RESULTS.json
       mxdiff formats | rules | config [-C DIR] [--config FILE]
       mxdiff --help | --version

mxdiff verify compares the stored masters of each report with the actual
outputs of the last test run and prints one line per master. A TEST is a test
file, whose folder holds the report's "Masters" folder, or a folder, which
stands for every test file below it in sorted order. Actual outputs are read
from ../webcontent/bi/<output folder type>/ relative to the current folder.
mxdiff formats lists the formats with their engines and output folder types;
mxdiff rules lists every cleansing rule with the formats that apply it;
mxdiff config prints the configuration in effect. The configuration file is
mxdiff.toml in the run folder, when there is one. The README describes it
and all else: share/doc/mxdiff/README.md below the installation prefix
(/usr/share/doc/mxdiff/README.md from the Debian package).
mxdiff report writes the HTML report of the JSON results of a run (--json),
or of the shards of one suite merged, into FOLDER/index.html.
mxdiff accept replaces the masters of a saved run's failures with the actual
outputs that its --report folder kept (or, given its results.json alone, the
actual outputs at their recorded paths), without comparing again, in the run
folder (-C DIR, else the current one; --config FILE as for verify): only
masters below the run's test folders, only while master and output still
have the bytes the run compared.
--only PATTERN accepts only the masters whose path matches PATTERN ("*" is
the only wildcard; may be repeated); --dry-run lists and changes nothing.

Options of verify:
  -C, --directory DIR   run as if started in DIR, as git -C does: every
                        relative path (tests, masters, outputs, scripts, the
                        files below, --config) is relative to DIR
      --config FILE     read the configuration from FILE instead of the run
                        folder's mxdiff.toml; the command line wins over it
  -f, --format LIST     verify only these formats (comma-separated names
                        from "mxdiff formats", in any case; may be repeated);
                        default: all
      --tests GLOB      test files a folder stands for; "*" is the only
                        wildcard; default: *.spec
      --suffix S        append S to every output folder name (v5DebugHTML_fr
                        for _fr) and to the XLSX masters folder
      --sub-folder NAME look for masters in Masters/NAME and for outputs in
                        the sub-folder NAME of each output folder
      --cgs-type NAME   output folder type of CGS outputs (v5DebugCGS)
      --cgs-master-dir DIR
                        folder below Masters that holds the CGS masters
                        (default: Masters itself)
      --cgs-suffix S    CGS masters are named <report>*_S.cgs (default: *.cgs)
      --prp-type NAME   output folder type of PRP outputs (v5DebugPRP)
      --prp-master-dir DIR
                        folder below Masters that holds the PRP masters
                        (default: Masters itself)
      --summary FILE    write the XML test summary to FILE
      --junit FILE      write a JUnit XML report to FILE (one test case per
                        master), for CI servers
      --json FILE       write every result of the run to FILE as one JSON
                        document, for programs that review a run
      --report DIR      write the HTML report of the run, for review in a
                        browser, into DIR/index.html and files beside it;
                        the JUnit report links each failure to it; the
                        folder keeps results.json and, in pending/, a copy of
                        each actual output that --accept would take, for
                        mxdiff accept
      --pending-limit SIZE
                        with --report, keep copies of at most SIZE bytes in
                        all (K, M, G, T for KiB...; default: 1G); results
                        past it say they were not kept
      --normalized      write the normalized master and actual texts of each
                        failure after normalization beside the actual output,
                        as <actual>.normalized_master and .normalized_actual
      --accept          after the run, replace each master whose contents
                        differ with its actual output and list what was
                        replaced; passing masters are never touched, and
                        errors, missing files and links are refused
      --accept-only PATTERN
                        with --accept, accept only the masters whose path as
                        printed matches PATTERN ("*" is the only wildcard);
                        may be repeated
      --dry-run         with --accept, list what would be accepted and
                        change nothing
      --python CMD      interpreter of the PDF and XLSX comparison scripts
                        (default: $MXDIFF_PYTHON when set, else python when
                        it is on the PATH, else python3)
      --script-timeout SECONDS
                        stop a comparison script that has not ended after
                        SECONDS and report an error for its master (default:
                        $MXDIFF_SCRIPT_TIMEOUT when set, else 600)
  -j, --jobs N          verify in N worker processes, or one per core with
                        auto; output, summary and JUnit report are the same
                        as with one process; default: 1
      --shard K/N|auto  verify only the K-th of N slices of the sorted tests
                        (the tests at positions K, K+N, K+2N, ...), to split
                        a suite across machines; auto takes K and N from the
                        variables of Bazel, GitLab, CircleCI, Buildkite or a
                        Kubernetes Indexed Job (with MXDIFF_SHARD_COUNT)
      --new-outputs fail|warn|ignore
                        an output that a report's master pattern matches but
                        that no master checks is a failure (fail, default),
                        shown but not counted (warn), or not looked for
      --unread-masters fail|warn|ignore
                        a master that no format selected for its test reads
                        is listed at the end and counted on the last line
                        (warn, default), also counted as a failure (fail),
                        or not looked for (ignore); masters of formats that
                        -f left out and other files are only counted
  -q, --quiet           print only failures, errors, outputs without masters
                        and the last line, with the failures listed again
                        before it
      --color WHEN      colour the output: auto (default: on a terminal,
                        unless TERM is dumb or NO_COLOR is set and not empty;
                        also in a pipe when FORCE_COLOR is set and not
                        empty), always or never
  -h, --help            show this help

Output: one line per master, "PASS" or "FAIL", the format, the master and
the actual path and, for a failure, its kind: contents differ, contents
differ after normalization (with both normalized texts around the first
difference, marked by ^), missing master, missing actual, not equivalent.
"NEW  <format>  <actual>: no master" names an output that no master checks;
"WARN  <test>: no masters" a test without masters for the selected formats;
"UNREAD  <master>: no selected format reads it" a master that none of the
formats selected for its test reads. The last line is "N passed, M failed",
followed by ", U unread" when masters were not read. A progress line is shown only on a
terminal whose TERM is not dumb; colour as --color says.

Exit status: 0 every master passed, 1 a master failed or the library
reported an error, 2 the command line or the set-up is wrong (nothing was
verified) or a report or standard output could not be written, 130 or 143
stopped by SIGINT or SIGTERM (the reports are closed, tests not reached are
skipped in the JUnit report). A pipe on standard output that its reader
closed (mxdiff verify ... | head) ends mxdiff quietly by SIGPIPE.
)";
}

// MXDIFF_VERSION has to expand to a string literal at build time. The adjacent literals then join
// into one, giving "mxdiff ", the version and a newline.
const char* versionText() { return "mxdiff " MXDIFF_VERSION "\n"; }

}  // namespace mxcli
