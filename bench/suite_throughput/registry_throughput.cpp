// Pairs per second through the registry on one core: builds the engine of one
// format of the mxdiff command, registers it with a counting listener, and
// verifies every test of a suite with it, round after round, in this one
// thread. What the command adds around the registry (console, reports, worker
// processes) is left out; bench/suite_throughput.sh times that part.
//
// Usage: registry_throughput RUN_FOLDER SUITE_FOLDER [FORMAT [ROUNDS]]
//   RUN_FOLDER    the folder a run starts in (masters and outputs are relative to it)
//   SUITE_FOLDER  relative to RUN_FOLDER, as given to mxdiff verify
//   FORMAT        a name from "mxdiff formats"; default html
//   ROUNDS        how often every test is verified; default 3, the best round counts
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <iostream>

#include "cli/config/FormatCatalogue.h"
#include "cli/run/TestDiscovery.h"
#include "mxdiff/engine/MxDiffEngineRegistry.h"
#include "mxdiff/engine/MxDiffListener.h"
#include "mxdiff/engine/MxDiffResult.h"
#include "mxdiff/platform/KELThrowable.h"

namespace {

/// Counts the results of one round and keeps the files compared.
class CountingListener : public MxDiffListener {
 public:
  void comparisonNotification(const MxDiffResult& result) override {
    ++(result.isPassed() ? passed : failed);
    files.push_back(result.getMasterName());
    files.push_back(result.getActualName());
  }

  std::size_t passed = 0;
  std::size_t failed = 0;
  std::vector<std::string> files;
};

std::uintmax_t bytesOf(const std::vector<std::string>& files) {
  std::uintmax_t bytes = 0;
  for (const std::string& file : files) {
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(file, missing);
    if (!missing) bytes += size;
  }
  return bytes;
}

int measure(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::cerr << "usage: registry_throughput RUN_FOLDER SUITE_FOLDER [FORMAT [ROUNDS]]\n";
    return 2;
  }
  const std::string formatName = argc > 3 ? argv[3] : "html";
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
  const mxcli::FormatRow* row = mxcli::FormatCatalogue::standard().find(formatName);
  if (!row) {
    std::cerr << "registry_throughput: format '" << formatName << "' is not in this build's format table\n";
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    std::cerr << "registry_throughput: cannot run in folder '" << argv[1] << "'\n";
    return 2;
  }
  const std::vector<std::string> tests = mxcli::discoverTests({argv[2]}, "*.spec");

  const mxcli::EngineSettings settings;
  const mxcli::BuiltEngine built = row->makeEngine(settings);
  MxDiffEngineRegistry registry;
  registry.registerDiffEngine(row->format, built.engine.get());

  double best = 0;
  double bestCpu = 0;  // on a shared machine, the processor time says more than the wall time
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::vector<std::string> files;  // every round compares the same pairs
  for (int round = 0; round < rounds; ++round) {
    CountingListener listener;
    registry.addListener(&listener);
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    for (const std::string& test : tests) registry.verifyOutput(row->format, test.c_str(), nullptr);
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    registry.removeListener(&listener);
    if (round == 0 || seconds < best) best = seconds;
    if (round == 0 || cpuSeconds < bestCpu) bestCpu = cpuSeconds;
    passed = listener.passed;
    failed = listener.failed;
    files = std::move(listener.files);
  }

  const std::size_t pairs = passed + failed;
  const double count = static_cast<double>(pairs);
  std::cout << std::fixed << "registry, " << formatName << ", one core: " << pairs << " pairs (" << passed
            << " passed, " << failed << " failed, " << std::setprecision(1)
            << static_cast<double>(bytesOf(files)) / 1e6 << " MB), best of " << rounds << " rounds:\n"
            << std::setprecision(3) << "  wall time      " << best << " s, " << std::setprecision(0)
            << count / best << " pairs/s\n"
            << std::setprecision(3) << "  processor time " << bestCpu << " s, " << std::setprecision(0)
            << count / bestCpu << " pairs/s\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return measure(argc, argv);
  } catch (const KELThrowable& error) {
    std::cerr << "registry_throughput: " << error.getMessage() << '\n';
  } catch (const std::exception& error) {
    std::cerr << "registry_throughput: " << error.what() << '\n';
  }
  return 1;
}
