/*
 * Checks a test's outputs against its masters, format by format, using file engines built from the
 * format table. The constructor fixes the run folder and the output root, and builds every engine
 * a rule names, so that a bad rule fails at construction. verify finds each format's masters by
 * glob and pairs the in-memory outputs with them. It then runs each engine with the collector and
 * the caller's listeners, and adds outcomes for outputs that no master checks. Engines live in
 * Impl as long as the verifier does, and each build, use and destruction happens under one
 * process-wide mutex.
 */
#include <algorithm>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "mxdiff/compare/MxDiffUserRule.h"
#include "mxdiff/engine/MxDiffReportLayout.h"
#include "mxdiff/facade/FacadeFormats.h"
#include "mxdiff/facade/OutcomeCollector.h"
#include "mxdiff/platform/MxGlob.h"
#include "mxdiff/platform/MxTestInfo.h"
#include "mxdiff/verify.h"

namespace mxdiff {
namespace {

namespace fs = std::filesystem;

// The catalogue of cleansing rules, the count of its holders and the XML
// parser's set-up are shared by the whole process and take no lock of their
// own: engines are built, used and destroyed by one verifier at a time.
std::mutex& processLock() {
  // A function-local static, so the mutex exists before any verifier is built, whatever the order
  // of static initialisation.
  static std::mutex lock;
  return lock;
}

// `path` made absolute (against `base`) and normal, links resolved as far as
// the path exists, so that two spellings of one file compare equal.
std::string normal(const fs::path& base, const std::string& path) {
  const fs::path absolute = fs::path(path).is_absolute() ? fs::path(path) : base / path;
  std::error_code error;
  // weakly_canonical resolves links for the part of the path that exists. If it fails, the
  // lexically normal form is used instead, which removes ".." and "." but resolves no links.
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : resolved).string();
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

const facade::FormatRow& rowNamed(const std::string& name) {
  const facade::FormatRow* row = facade::formatNamed(name);
  // An unknown format name throws, with the name itself as the path.
  if (!row) throw VerifyError("unknown format '" + name + "'", name);
  return *row;
}

Outcome outcomeOf(Outcome::Kind kind, const std::string& format, std::string master, std::string actual,
                  std::string reason) {
  Outcome outcome;
  outcome.kind = kind;
  outcome.format = format;
  outcome.master = std::move(master);
  outcome.actual = std::move(actual);
  outcome.reason = std::move(reason);
  return outcome;
}

// The masters of one format of a test, where its engine looks for them.
struct FormatMasters {
  const facade::FormatRow* row;
  MxDiffFileEngine* engine;
  MxDiffReportLayout layout;
  std::list<std::string> masters;
};

}  // namespace

struct Verifier::Impl {
  fs::path runFolder;
  std::string outputRoot;
  std::vector<Rule> rules;
  std::map<std::string, facade::BuiltEngine> engines;  // by format name, built on first use
  std::vector<MxDiffListener*> listeners;

  // Destroying an engine touches the process-wide state, so the engines are cleared under the lock
  // before the other members are destroyed.
  ~Impl() {
    const std::lock_guard<std::mutex> lock(processLock());
    engines.clear();
  }

  /// The engine of `row`, with the output root and the rules of its format.
  /// The process lock must be held.
  facade::BuiltEngine& engineOf(const facade::FormatRow& row);
  /// Where the masters of `test` lie for each of `formats`.
  std::vector<FormatMasters> mastersOf(const std::string& test, const std::vector<std::string>& formats);
  /// Hands each of `outputs` to `testInfo` under the path its master pairs it with.
  void pairOutputs(const Outputs& outputs, const std::vector<FormatMasters>& formats,
                   MxTestInfo& testInfo) const;
  /// The outputs on disk of `format` that no master checks.
  static void addNewOutputs(const FormatMasters& format, facade::OutcomeCollector& collector);
};

facade::BuiltEngine& Verifier::Impl::engineOf(const facade::FormatRow& row) {
  // A cached engine is returned as it is, so rules are attached only when the engine is first
  // built.
  auto found = engines.find(row.name);
  if (found != engines.end()) return found->second;
  facade::BuiltEngine built = row.make();
  built.engine->setOutputRoot(outputRoot);
  built.engine->setComparisonErrorsAsResults(true);
  for (const Rule& rule : rules) {
    for (const std::string& format : rule.formats) {
      if (format != row.name) continue;
      // A rule that names a format without a cleansing rule holder throws before the engine is
      // cached, so the engine is destroyed along with built.
      if (!built.rules)
        throw VerifyError(
            "rule '" + rule.name + "' names format '" + format + "', which does not cleanse texts",
            rule.name);
      // A rule that lists this format twice is added twice.
      built.rules->addRule(MxDiffUserRule::build(rule.name, rule.pattern, rule.replacement));
    }
  }
  return engines.emplace(row.name, std::move(built)).first->second;
}

std::vector<FormatMasters> Verifier::Impl::mastersOf(const std::string& test,
                                                     const std::vector<std::string>& formats) {
  std::vector<FormatMasters> found;
  found.reserve(formats.size());
  // All names are looked up before any engine is built or any glob is run, so an unknown format
  // throws before any work is done.
  for (const std::string& name : formats) found.push_back({&rowNamed(name), nullptr, {}, {}});
  for (FormatMasters& format : found) {
    // engineOf requires the process lock; verify holds it.
    format.engine = engineOf(*format.row).engine.get();
    format.layout = format.engine->getReportLayout(test);
    // If no file matches, the masters list is left empty, and the format contributes no
    // comparisons.
    MxGlob::globFiles(format.layout.masterGlob.c_str(), format.masters);
  }
  return found;
}

void Verifier::Impl::pairOutputs(const Outputs& outputs, const std::vector<FormatMasters>& formats,
                                 MxTestInfo& testInfo) const {
  // Keyed by normalized path so that two spellings of one output collide; a collision throws.
  std::map<std::string, const Outputs::value_type*> unpaired;
  for (const Outputs::value_type& output : outputs) {
    if (!unpaired.emplace(normal(runFolder, output.first), &output).second)
      throw VerifyError("the output " + output.first + " is given twice, under two spellings of its path",
                        output.first);
  }
  std::set<std::string> paired;
  for (const FormatMasters& format : formats) {
    for (const std::string& master : format.masters) {
      // The expected output path comes from the master's file name alone, passed through the
      // layout.
      const std::string actual = format.layout.getOutputPath(fileName(master));
      const auto output = unpaired.find(normal(runFolder, actual));
      if (output == unpaired.end()) continue;
      const std::string& given = output->second->first;
      // An output that pairs with a disk-only format is rejected rather than ignored.
      if (!format.row->takesOutputsInMemory)
        throw VerifyError("format '" + std::string(format.row->name) +
                              "' reads its outputs from disk only; it cannot take the output " + given,
                          given);
      // The output is registered under the engine's own spelling of the path, so the engine finds
      // it where it looks.
      testInfo.addOutputStream(actual, true) << output->second->second;
      paired.insert(output->first);
    }
  }
  // Every given output must pair with some master. Otherwise the call throws, before any engine
  // runs.
  for (const auto& output : unpaired) {
    if (paired.count(output.first) == 0)
      throw VerifyError("no master of the selected formats pairs with the output " + output.second->first,
                        output.second->first);
  }
}

// Lists the outputs on disk that match the output glob and whose file name no master shares. Each
// one is recorded as NewOutput, naming the master path it would have. As in pairOutputs, matching
// is by file name alone.
void Verifier::Impl::addNewOutputs(const FormatMasters& format, facade::OutcomeCollector& collector) {
  std::list<std::string> outputs;
  MxGlob::globFiles(format.layout.getOutputGlob().c_str(), outputs);
  std::set<std::string> masterNames;
  for (const std::string& master : format.masters) masterNames.insert(fileName(master));
  for (const std::string& output : outputs) {
    const std::string name = fileName(output);
    if (masterNames.count(name) == 0)
      collector.add(outcomeOf(Outcome::Kind::NewOutput, format.row->name, format.layout.getMasterPath(name),
                              output, "no master"));
  }
}

Verifier::Verifier(Settings settings) : m_impl(std::make_unique<Impl>()) {
  // An empty run folder means the working directory at construction.
  m_impl->runFolder = settings.runFolder.empty() ? fs::current_path() : fs::absolute(settings.runFolder);
  // Both the default root and a given root are resolved against the run folder.
  m_impl->outputRoot = settings.outputRoot.empty() ? normal(m_impl->runFolder, "../webcontent/bi")
                                                   : normal(m_impl->runFolder, settings.outputRoot);
  m_impl->rules = std::move(settings.rules);
  // engineOf requires the lock.
  const std::lock_guard<std::mutex> lock(processLock());
  for (const Rule& rule : m_impl->rules) {
    for (const std::string& format : rule.formats) {
      try {
        // Builds every engine a rule names now. An unknown format, a format that cannot cleanse or
        // a bad pattern then fails the constructor rather than the first verify.
        m_impl->engineOf(rowNamed(format));
      } catch (const MxDiffRuleError& error) {
        // A rule error is rethrown as a VerifyError that carries the rule's name.
        throw VerifyError(error.getMessage(), rule.name);
      }
    }
  }
}

Verifier::~Verifier() = default;
Verifier::Verifier(Verifier&&) noexcept = default;
Verifier& Verifier::operator=(Verifier&&) noexcept = default;

std::vector<Outcome> Verifier::verify(const std::string& test, const std::vector<std::string>& formats,
                                      const Outputs& outputs) {
  // The lock is held for the whole verification, so the verifiers of one process run one at a
  // time.
  const std::lock_guard<std::mutex> lock(processLock());
  const std::string testPath = normal(m_impl->runFolder, test);
  const std::vector<FormatMasters> found = m_impl->mastersOf(testPath, formats);
  MxTestInfo testInfo;
  // A pairing error throws here, before any comparison.
  m_impl->pairOutputs(outputs, found, testInfo);

  facade::OutcomeCollector collector;
  // The caller's listeners receive the same results as the collector.
  MxDiffListenerSet listeners(m_impl->listeners.begin(), m_impl->listeners.end());
  listeners.insert(&collector);
  for (const FormatMasters& format : found) {
    collector.startFormat(format.row->name);
    try {
      format.engine->verifyOutput(listeners, testPath.c_str(), &testInfo);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& error) {
      // The engine stopped; its remaining masters are unknown, the other formats are still compared.
      collector.add(outcomeOf(Outcome::Kind::Error, format.row->name, format.layout.masterGlob,
                              format.layout.getOutputGlob(), error.what()));
    }
    // Runs even after an engine error, so the new outputs of that format are still reported.
    Impl::addNewOutputs(format, collector);
  }
  const std::vector<Outcome>& outcomes = collector.outcomes();
  // all_of is also true when there are no outcomes. A test with no masters and no outputs
  // therefore gets a NoMasters warning, as does a test with only new outputs.
  if (std::all_of(outcomes.begin(), outcomes.end(),
                  [](const Outcome& outcome) { return outcome.kind == Outcome::Kind::NewOutput; }))
    collector.add(outcomeOf(Outcome::Kind::NoMasters, std::string(), testPath, std::string(), "no masters"));
  return collector.take();
}

// The listener is kept by pointer, so it must still exist when verify runs.
void Verifier::addListener(MxDiffListener& listener) { m_impl->listeners.push_back(&listener); }

std::vector<std::string> Verifier::formatNames() {
  std::vector<std::string> names;
  for (const facade::FormatRow& row : facade::formatRows()) names.emplace_back(row.name);
  return names;
}

// An unknown name gives false instead of throwing.
bool Verifier::takesOutputsInMemory(std::string_view format) {
  const facade::FormatRow* row = facade::formatNamed(format);
  return row && row->takesOutputsInMemory;
}

}  // namespace mxdiff
