/*
 * Turns the program's arguments into a CommandLine, and the first argument picks the command.
 * verify, formats, rules and config share one table of verify options. Each entry gives the long
 * and short name, whether the option takes a value and whether that value may be empty, a setter
 * that writes VerifyOptions, and whether the accept command line keeps it. report and accept have
 * small parsers of their own. acceptCommand walks the same table to rebuild a verify command line
 * from a run's arguments: it keeps the Kept options, the tests and a closing --accept.
 */
#include "cli/app/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "cli/base/StartupError.h"
#include "mxdiff/engines/MxDiffScriptFileEngine.h"

namespace mxcli {
namespace {

using Setter = void (*)(VerifyOptions&, const std::string&);

/// What the command line that accepts a run's failures does with an option
/// of the run: it names its own run folder and what to accept, and writes no
/// reports.
enum class InAcceptCommand { Kept, Dropped };

/// One option of `mxdiff verify`.
struct OptionSpec {
  const char* longName;  ///< without the leading "--"
  char shortName;        ///< 0 when the option has no short form
  bool takesValue;
  // Only options whose value may be empty set this; parseVerify refuses an empty value for all the
  // others.
  bool allowsEmptyValue;
  // Read only by acceptCommand, which leaves Dropped options and their values out of the command
  // line it rebuilds.
  InAcceptCommand inAcceptCommand;
  // Called once for each occurrence of the option, after its value was found; flags get an empty
  // string.
  Setter apply;
};

// Splits a comma list into names, trims spaces at both ends of each, and appends them in order, so
// repeated -f options add to one list. Example: "a, b" gives "a" and "b"; "a,,b" or "a," throws,
// because one piece is empty.
void appendFormats(VerifyOptions& options, const std::string& list) {
  std::string::size_type start = 0;
  while (true) {
    const std::string::size_type comma = list.find(',', start);
    std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto first = name.find_first_not_of(' ');
    // Only spaces are trimmed, not tabs; a piece of spaces alone becomes empty and is refused.
    name = first == std::string::npos ? std::string()
                                      : name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (name.empty()) throw usageError("empty format name in '" + list + "'");
    options.formats.push_back(name);
    if (comma == std::string::npos) return;
    start = comma + 1;
  }
}

/// Most worker processes -j accepts: far more than a machine has cores, few
/// enough that a mistyped number does not fork a process per test.
constexpr std::size_t kMaxJobs = 1024;

/// The largest number countIn reads: nine digits cannot overflow.
constexpr std::size_t kMaxCount = 999999999;

/// `text` as a number from 1 to `max` (at most kMaxCount): digits only, no sign, no blanks.
std::optional<std::size_t> countIn(const std::string& text, std::size_t max) {
  // Ten or more characters are refused before the loop, so value stays below 10^9 and cannot
  // overflow. Leading zeros count, so "0000000001" is refused.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(digit - '0');
  }
  // Zero is refused as well. Example: countIn("12", 8) fails because 12 > 8, and "0" fails because
  // it is below 1.
  if (value < 1 || value > max) return std::nullopt;
  return value;
}

void setJobs(VerifyOptions& options, const std::string& value) {
  if (value == "auto") {
    // sysconf returns -1 on failure; that, or any count that is not positive, falls back to one
    // job.
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    options.jobs = cores > 0 ? static_cast<std::size_t>(cores) : 1;
    return;
  }
  const std::optional<std::size_t> jobs = countIn(value, kMaxJobs);
  if (!jobs)
    throw usageError("-j needs a number of processes from 1 to " + std::to_string(kMaxJobs) +
                     " or 'auto', not '" + value + "'");
  options.jobs = *jobs;
}

void setShard(VerifyOptions& options, const std::string& value) {
  // auto clears any shard given earlier and leaves the choice to the environment; a later K/N sets
  // the flag back to false.
  options.shardFromEnvironment = value == "auto";
  if (options.shardFromEnvironment) {
    options.shard = {};
    return;
  }
  const std::string::size_type slash = value.find('/');
  // N is read first because it bounds K. Example: "3/5" gives index 3 of 5, and "6/5" fails since
  // 6 > 5. Only the first "/" splits, so "1/2/3" fails because "2/3" is not all digits.
  const std::optional<std::size_t> count =
      slash == std::string::npos ? std::nullopt : countIn(value.substr(slash + 1), kMaxCount);
  const std::optional<std::size_t> index = count ? countIn(value.substr(0, slash), *count) : std::nullopt;
  if (!index) throw usageError("--shard needs K/N with 1 <= K <= N or 'auto', not '" + value + "'");
  options.shard = {*index, *count};
}

void setScriptTimeout(VerifyOptions& options, const std::string& value) {
  options.scriptTimeout = MxDiffScriptFileEngine::parseTimeLimit(value);
  // An empty result from parseTimeLimit is taken as a value that could not be read.
  if (!options.scriptTimeout)
    throw usageError("--script-timeout needs a whole number of seconds from 1 to 999999999, not '" + value +
                     "'");
}

/// A size in bytes: digits, and K, M, G or T for KiB, MiB, GiB or TiB.
void setPendingLimit(VerifyOptions& options, const std::string& value) {
  // A letter's place in this string gives its power of 1024: K is 1, M 2, G 3, T 4, each worth 10
  // bits of shift.
  static constexpr char kUnits[] = "KMGT";
  std::string digits = value;
  unsigned shift = 0;
  if (!digits.empty()) {
    const char* unit = std::strchr(kUnits, digits.back());
    // strchr also finds the string's terminating NUL, so this check keeps a value ending in '\0'
    // from counting as a unit. A lowercase letter is no unit and later fails the digit check.
    if (unit && *unit != '\0') {
      // Example: "512M" gives shift 20 and digits "512", so the limit becomes 512 << 20 =
      // 536870912 bytes.
      shift = 10 * static_cast<unsigned>(unit - kUnits + 1);
      digits.pop_back();
    }
  }
  // stoull runs only after the digit checks pass, thanks to &&. The shift bound refuses numbers
  // whose high bits would be lost: with T, max >> 40 is 16777215, so "16777215T" passes and
  // "16777216T" fails.
  const bool valid = !digits.empty() && digits.size() <= 9 &&
                     digits.find_first_not_of("0123456789") == std::string::npos &&
                     std::stoull(digits) <= (std::numeric_limits<std::uint64_t>::max() >> shift);
  if (!valid)
    throw usageError(
        "--pending-limit needs a size in bytes, with K, M, G or T for KiB, MiB, GiB or TiB (512M), not '" +
        value + "'");
  options.pendingLimit = std::stoull(digits) << shift;
}

/// The policy that `value` of `option` names.
NewOutputPolicy policyOf(const char* option, const std::string& value) {
  const std::optional<NewOutputPolicy> policy = newOutputPolicyNamed(value);
  // The option's name is passed in so that one reader serves --new-outputs and --unread-masters,
  // each with its own message.
  if (!policy) throw usageError(std::string(option) + " needs fail, warn or ignore, not '" + value + "'");
  return *policy;
}

void setColour(VerifyOptions& options, const std::string& value) {
  // Names are matched exactly, so case matters.
  if (value == "auto") {
    options.colour = ColourMode::Auto;
  } else if (value == "always") {
    options.colour = ColourMode::Always;
  } else if (value == "never") {
    options.colour = ColourMode::Never;
  } else {
    throw usageError("--color needs auto, always or never, not '" + value + "'");
  }
}

// Lookups scan in order and the first match wins. parseVerify recognises -C and --config by the
// setters of the first two entries, so those two must stay first. Lambdas without captures convert
// to the plain Setter pointer.
const OptionSpec kVerifyOptions[] = {
    {"directory", 'C', true, false, InAcceptCommand::Dropped,
     [](VerifyOptions& o, const std::string& v) { o.workingDirectory = v; }},
    {"config", 0, true, false, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.configPath = v; }},
    {"format", 'f', true, false, InAcceptCommand::Kept, appendFormats},
    {"tests", 0, true, false, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.testGlob = v; }},
    {"suffix", 0, true, true, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.engineSettings.suffix = v; }},
    {"sub-folder", 0, true, true, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.engineSettings.subFolder = v; }},
    {"cgs-type", 0, true, false, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.engineSettings.cgsOutputDirectoryTypeName = v; }},
    {"cgs-master-dir", 0, true, true, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.engineSettings.cgsMasterSubDirectory = v; }},
    {"cgs-suffix", 0, true, true, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.engineSettings.cgsFileNameSuffix = v; }},
    {"prp-type", 0, true, false, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.engineSettings.prpOutputDirectoryTypeName = v; }},
    {"prp-master-dir", 0, true, true, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.engineSettings.prpMasterSubDirectory = v; }},
    {"summary", 0, true, false, InAcceptCommand::Dropped,
     [](VerifyOptions& o, const std::string& v) { o.summaryPath = v; }},
    {"junit", 0, true, false, InAcceptCommand::Dropped,
     [](VerifyOptions& o, const std::string& v) { o.junitPath = v; }},
    {"json", 0, true, false, InAcceptCommand::Dropped,
     [](VerifyOptions& o, const std::string& v) { o.jsonPath = v; }},
    {"report", 0, true, false, InAcceptCommand::Dropped,
     [](VerifyOptions& o, const std::string& v) { o.reportPath = v; }},
    {"pending-limit", 0, true, false, InAcceptCommand::Dropped, setPendingLimit},
    {"normalized", 0, false, false, InAcceptCommand::Dropped,
     [](VerifyOptions& o, const std::string&) { o.writeNormalized = true; }},
    {"accept", 0, false, false, InAcceptCommand::Dropped,
     [](VerifyOptions& o, const std::string&) { o.accept = true; }},
    {"accept-only", 0, true, false, InAcceptCommand::Dropped,
     [](VerifyOptions& o, const std::string& v) { o.acceptOnly.push_back(v); }},
    {"dry-run", 0, false, false, InAcceptCommand::Dropped,
     [](VerifyOptions& o, const std::string&) { o.dryRun = true; }},
    {"python", 0, true, false, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.python = v; }},
    {"script-timeout", 0, true, false, InAcceptCommand::Kept, setScriptTimeout},
    {"jobs", 'j', true, false, InAcceptCommand::Kept, setJobs},
    {"shard", 0, true, false, InAcceptCommand::Kept, setShard},
    {"new-outputs", 0, true, false, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.newOutputs = policyOf("--new-outputs", v); }},
    {"unread-masters", 0, true, false, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string& v) { o.unreadMasters = policyOf("--unread-masters", v); }},
    {"quiet", 'q', false, false, InAcceptCommand::Kept,
     [](VerifyOptions& o, const std::string&) { o.quiet = true; }},
    {"color", 0, true, false, InAcceptCommand::Kept, setColour},
};

// Matches the whole long name without "--"; an unknown or empty name gives null.
const OptionSpec* findLong(const std::string& name) {
  for (const OptionSpec& spec : kVerifyOptions) {
    if (name == spec.longName) return &spec;
  }
  return nullptr;
}

const OptionSpec* findShort(char name) {
  for (const OptionSpec& spec : kVerifyOptions) {
    // The zero test keeps a zero character from matching the options that have no short form.
    if (spec.shortName != 0 && spec.shortName == name) return &spec;
  }
  return nullptr;
}

bool isHelp(const std::string& argument) { return argument == "-h" || argument == "--help"; }

/// Reads the verify options and tests from `arguments`, starting at `index`.
/// Returns Help or Version when one was asked for, else Verify. With
/// `onlyRunFolder`, options other than -C and --config and every test are refused.
CommandLine::Command parseVerify(const std::vector<std::string>& arguments, std::size_t index,
                                 VerifyOptions& options, bool onlyRunFolder = false) {
  bool onlyTests = false;
  for (; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // A bare "-", an empty argument or anything after "--" is a test, so a test named "-x" can
    // only be given after "--".
    if (onlyTests || argument == "-" || argument.empty() || argument[0] != '-') {
      // For formats, rules and config any operand is refused, and the message names the command
      // from arguments[0].
      if (onlyRunFolder) throw usageError(arguments[0] + " takes no arguments");
      options.tests.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyTests = true;
      continue;
    }
    if (isHelp(argument)) return CommandLine::Command::Help;
    if (argument == "--version") return CommandLine::Command::Version;

    const OptionSpec* spec = nullptr;
    std::string shownName;
    std::optional<std::string> attachedValue;
    // For a long option the value follows "="; the name shown in errors is the part before it, so
    // "--jobs=4" shows "--jobs".
    if (argument.compare(0, 2, "--") == 0) {
      const std::string::size_type equals = argument.find('=');
      shownName = argument.substr(0, equals);
      if (equals != std::string::npos) attachedValue = argument.substr(equals + 1);
      spec = findLong(shownName.substr(2));
    } else {
      // For a short option the value is glued on: "-j4" gives "4". Flags cannot be grouped, so
      // "-qx" is -q with the value "x", which the flag check then refuses.
      shownName = argument.substr(0, 2);
      if (argument.size() > 2) attachedValue = argument.substr(2);
      spec = findShort(argument[1]);
    }
    if (!spec) throw usageError("unknown option '" + shownName + "'");
    // -C and --config are told apart by the setters of the first two table entries, so reordering
    // the table changes what these commands accept.
    if (onlyRunFolder && spec->apply != kVerifyOptions[0].apply && spec->apply != kVerifyOptions[1].apply)
      throw usageError(arguments[0] + " takes no option but -C and --config, not '" + shownName + "'");

    std::string value;
    if (!spec->takesValue) {
      if (attachedValue) throw usageError("option '" + shownName + "' takes no value");
    } else if (attachedValue) {
      value = *attachedValue;
    } else if (index + 1 < arguments.size()) {
      // The next argument is taken even when it starts with "-": "-j -q" hands "-q" to setJobs,
      // which refuses it.
      value = arguments[++index];
    } else {
      throw usageError("option '" + shownName + "' needs a value");
    }
    // An empty value is refused whether it came attached ("--tests=") or as the next argument,
    // unless the option allows it, as --suffix does.
    if (spec->takesValue && value.empty() && !spec->allowsEmptyValue) {
      throw usageError("option '" + shownName + "' needs a non-empty value");
    }
    // Options apply in order, so a later value overrides an earlier one (-f adds to its list), and
    // defaults change only where an option is given.
    spec->apply(options, value);
  }
  // These commands need no tests and skip the checks across options.
  if (onlyRunFolder) return CommandLine::Command::Verify;
  // The checks across options run after every argument was read, so the order of options on the
  // line does not matter.
  if (options.tests.empty()) throw usageError("verify needs at least one test file or folder");
  // Without --accept these would select or preview nothing: say so rather than let the run look done.
  if (!options.accept && !options.acceptOnly.empty()) throw usageError("--accept-only needs --accept");
  if (!options.accept && options.dryRun) throw usageError("--dry-run needs --accept");
  if (options.pendingLimit && options.reportPath.empty()) throw usageError("--pending-limit needs --report");
  return CommandLine::Command::Verify;
}

/// Reads the folder and results files of `mxdiff report` from `arguments`
/// after the command. Returns Help or Version when one was asked for, else Report.
CommandLine::Command parseReport(const std::vector<std::string>& arguments, ReportOptions& options) {
  std::vector<std::string> operands;
  bool onlyOperands = false;
  for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
    // Help and version count only before "--". A lone "-" is an operand because it has one
    // character.
    if (!onlyOperands && isHelp(*argument)) return CommandLine::Command::Help;
    if (!onlyOperands && *argument == "--version") return CommandLine::Command::Version;
    if (!onlyOperands && *argument == "--") {
      onlyOperands = true;
    } else if (!onlyOperands && argument->size() > 1 && (*argument)[0] == '-') {
      throw usageError("unknown option '" + *argument + "' of report");
    } else if (argument->empty()) {
      throw usageError("report needs non-empty paths");
    } else {
      operands.push_back(*argument);
    }
  }
  // The first operand is the report folder and the rest are results files, in the order given;
  // duplicates are kept.
  if (operands.size() < 2) throw usageError("report needs a folder and at least one JSON results file");
  options.folder = operands.front();
  options.results.assign(operands.begin() + 1, operands.end());
  return CommandLine::Command::Report;
}

/// The value of the option at `index`, attached after "=" or the next argument.
std::string valueOf(const std::vector<std::string>& arguments, std::size_t& index, const std::string& name) {
  // Example: for "--only", "--only=a" gives "a" and "-Cdir" gives "dir". "-C" or "--only" alone
  // take the next argument, which must exist and be non-empty. An attached empty value such as
  // "--only=" is returned as it is.
  const std::string& argument = arguments[index];
  if (argument.size() > name.size() && argument[name.size()] == '=') return argument.substr(name.size() + 1);
  if (name.size() == 2 && argument.size() > 2) return argument.substr(2);  // -CDIR
  if (index + 1 >= arguments.size()) throw usageError("option '" + name + "' needs a value");
  if (arguments[index + 1].empty()) throw usageError("option '" + name + "' needs a non-empty value");
  return arguments[++index];
}

/// Whether `argument` is the option `name`, alone or with its value attached.
bool isOption(const std::string& argument, const std::string& name) {
  // A long name must stand whole or be followed by "=", so "--onlyx" is not --only. A
  // two-character name such as -C also matches with anything glued on, as in "-Cdir".
  return argument.compare(0, name.size(), name) == 0 &&
         (argument.size() == name.size() || argument[name.size()] == '=' || name.size() == 2);
}

/// Reads the source, options and run folder of `mxdiff accept` from `arguments` after the command.
CommandLine::Command parseAccept(const std::vector<std::string>& arguments, CommandLine& line) {
  std::vector<std::string> operands;
  bool onlyOperands = false;
  for (std::size_t index = 1; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    // Arguments shorter than two characters, including "-" and empty ones, are operands; an empty
    // source is refused after the loop.
    if (onlyOperands || argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
    } else if (argument == "--") {
      onlyOperands = true;
    } else if (isHelp(argument)) {
      return CommandLine::Command::Help;
    } else if (argument == "--version") {
      return CommandLine::Command::Version;
    } else if (argument == "--dry-run") {
      line.accept.dryRun = true;
    } else if (isOption(argument, "--only")) {
      line.accept.only.push_back(valueOf(arguments, index, "--only"));
    } else if (isOption(argument, "-C") || isOption(argument, "--directory")) {
      // argument[1] tells -C from --directory, so errors name the form that was typed.
      line.verify.workingDirectory = valueOf(arguments, index, argument[1] == 'C' ? "-C" : "--directory");
    } else if (isOption(argument, "--config")) {
      line.verify.configPath = valueOf(arguments, index, "--config");
    } else {
      throw usageError("unknown option '" + argument.substr(0, argument.find('=')) + "' of accept");
    }
  }
  // Exactly one source is allowed: none, or a second operand, is a usage error.
  if (operands.size() != 1 || operands.front().empty())
    throw usageError("accept needs one report folder or JSON results file");
  const auto empty = [](const std::string& text) { return text.empty(); };
  // valueOf returns an attached empty value, so "--only=" is caught here, after the loop.
  if (std::any_of(line.accept.only.begin(), line.accept.only.end(), empty))
    throw usageError("option '--only' needs a non-empty value");
  line.accept.source = operands.front();
  return CommandLine::Command::Accept;
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments, const VerifyOptions& defaults) {
  CommandLine line;
  // Options start from the defaults, so the configuration file's values stay unless the line sets
  // them.
  line.verify = defaults;
  if (arguments.empty()) throw usageError("no command given");
  const std::string& first = arguments[0];
  // "help" as a word is a command only in first place.
  if (isHelp(first) || first == "help") {
    line.command = Command::Help;
  } else if (first == "--version") {
    line.command = Command::Version;
  } else if (first == "formats" || first == "rules" || first == "config") {
    // Here parseVerify admits only -C and --config, and a Help or Version it finds wins over the
    // command itself.
    const Command asked = parseVerify(arguments, 1, line.verify, true);
    line.command = asked != Command::Verify ? asked
                   : first == "formats"     ? Command::Formats
                   : first == "rules"       ? Command::Rules
                                            : Command::Config;
  } else if (first == "verify") {
    line.command = parseVerify(arguments, 1, line.verify);
  } else if (first == "report") {
    line.command = parseReport(arguments, line.report);
  } else if (first == "accept") {
    line.command = parseAccept(arguments, line);
  } else if (first[0] == '-') {
    throw usageError("unknown option '" + first +
                     "' (options follow the command: mxdiff verify [options] TEST...)");
  } else {
    throw usageError("unknown command '" + first + "'");
  }
  return line;
}

std::vector<std::string> CommandLine::acceptCommand(const std::vector<std::string>& commandLine,
                                                    const std::string& runFolder) {
  // at() throws std::out_of_range when fewer than two words are given. -C and the run folder
  // follow the first two words, and the run's own -C is Dropped, so nothing overrides this folder.
  std::vector<std::string> options = {commandLine.at(0), commandLine.at(1), "-C", runFolder};
  std::vector<std::string> tests;
  bool onlyTests = false;
  for (auto argument = commandLine.begin() + 2; argument != commandLine.end(); ++argument) {
    // An argument counts as an option by the same test parseVerify uses: longer than one
    // character, starting with "-", and before any "--".
    const bool isOption = !onlyTests && argument->size() > 1 && argument->front() == '-';
    if (!isOption) {
      // A test starting with "-" becomes "./-t", so it is not read as an option and no "--" is
      // needed; the run's "--" itself is not copied.
      tests.push_back(argument->rfind('-', 0) == 0 ? "./" + *argument : *argument);
      continue;
    }
    if (*argument == "--") {
      onlyTests = true;
      continue;
    }
    const bool isLong = argument->compare(0, 2, "--") == 0;
    const OptionSpec* spec =
        isLong ? findLong(argument->substr(2, argument->find('=') - 2)) : findShort((*argument)[1]);
    const bool valueAttached = isLong ? argument->find('=') != std::string::npos : argument->size() > 2;
    // A separate value moves with its option, so "-j 4" is kept or dropped as a pair. An option
    // given last without its value has nothing to take.
    const auto last = spec && spec->takesValue && !valueAttached && std::next(argument) != commandLine.end()
                          ? std::next(argument)
                          : argument;
    // Unknown options are copied as they stand, while Dropped options are skipped together with
    // their values.
    if (!spec || spec->inAcceptCommand == InAcceptCommand::Kept)
      options.insert(options.end(), argument, std::next(last));
    // Stepping to last moves past a separate value, so it is not read again as a test.
    argument = last;
  }
  // Tests follow all options and --accept comes last, so a caller can append --accept-only and a
  // master after it.
  options.insert(options.end(), tests.begin(), tests.end());
  options.emplace_back("--accept");
  return options;
}

}  // namespace mxcli
