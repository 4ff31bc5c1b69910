#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "mxdiff/mxdiff.h"

/// Opens the protected parts of any engine to tests.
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

  /// The master that the engine's glob finds for `testName` (the glob with
  /// its wildcard taken out), and the output paired with it.
  Pair pairFor(const std::string& testName) const;
};

template <class Engine>
class ProbedEngine final : public Engine, public EngineProbe {
 public:
  template <class... Args>
  explicit ProbedEngine(Args&&... args) : Engine(std::forward<Args>(args)...) {}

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
