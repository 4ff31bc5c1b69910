#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/RecordingLauncher.h"

/// Opens the protected parts of any engine to tests. A probed script engine
/// starts no process: its runs go to a RecordingLauncher that compares the
/// two files' contents.
class EngineProbe {
 public:
  struct Pair {
    std::string master;
    std::string actual;
  };

  virtual ~EngineProbe() = default;
  virtual MxDiffFileEngine& engine() = 0;
  virtual std::string glob(const std::string& testName) const = 0;
  virtual std::string outputDirectory() const = 0;
  /// The engine's cleansing patterns; null for engines that compare no text.
  virtual const MxDiffNormalizationPatternList* patterns() const = 0;
  /// What a script engine's runs were; null for engines that run no script.
  virtual const RecordingLauncher* scriptLauncher() const = 0;

  /// The master that the engine's glob finds for `testName` (the glob with
  /// its wildcard taken out), and the output paired with it.
  Pair pairFor(const std::string& testName) const;
};

template <class Engine>
class ProbedEngine final : public Engine, public EngineProbe {
 public:
  template <class... Args>
  explicit ProbedEngine(Args&&... args) : Engine(std::forward<Args>(args)...) {
    if constexpr (std::is_base_of_v<MxDiffScriptFileEngine, Engine>) {
      m_launcher = std::make_shared<RecordingLauncher>(RecordingLauncher::comparesFiles);
      this->setLauncher(m_launcher);
    }
  }

  MxDiffFileEngine& engine() override { return *this; }
  std::string glob(const std::string& testName) const override {
    return this->getMasterFileGlobExpression(testName);
  }
  std::string outputDirectory() const override { return this->getOutputDirectory(); }
  const MxDiffNormalizationPatternList* patterns() const override {
    if constexpr (std::is_base_of_v<MxDiffTextFileTypeEngine, Engine> ||
                  std::is_base_of_v<MxDiffCleansedTextFileEngine, Engine>) {
      return &this->getCleansingPatterns();
    } else {
      return nullptr;
    }
  }
  const RecordingLauncher* scriptLauncher() const override { return m_launcher.get(); }

 private:
  std::shared_ptr<RecordingLauncher> m_launcher;
};

/// One engine class, configured as the tests use it.
struct EngineUnderTest {
  /// The class name, with its configuration for the engines that take one.
  std::string name;
  std::function<std::unique_ptr<EngineProbe>(const char* subFolder)> make;
};

/// Every concrete engine class of the library; the CGS and PRP engines twice,
/// with and without their optional folders.
const std::vector<EngineUnderTest>& everyEngine();
