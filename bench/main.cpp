// mxdiff_bench: the text engines' cleansing and comparison on generated
// report pages, and with --shared, against the Perl peer side by side on the
// same files. See "Benchmarks" in the README.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchOptions.h"
#include "ChildProcess.h"
#include "PageSource.h"
#include "PairComparison.h"

namespace {

// The best of several runs of one comparison; valid stays false until a run is recorded, which is
// how a peer that did not run is recognised.
struct Measurement {
  double seconds = 0;  ///< reading, cleansing and comparing, fastest of the runs
  long peakKilobytes = 0;
  bool passed = false;
  bool valid = false;
};

bool exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

double fileMegabytes(const std::string& path) {
  struct stat status {};
  // A missing file counts as 0 MB instead of failing; 1 MB is 1,048,576 bytes.
  return stat(path.c_str(), &status) == 0 ? static_cast<double>(status.st_size) / (1024.0 * 1024.0) : 0;
}

std::string selfPath() {
  char path[4096];
  // The benchmark runs itself again with --run for each comparison, so every comparison gets its
  // own process and its own peak memory figure.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) throw std::runtime_error("cannot find the benchmark's own executable");
  return std::string(path, static_cast<std::size_t>(length));
}

// pattern must take exactly one double, e.g. format("%g", 10) gives "10" for the file name "r10".
std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// run checks the shared folder, prepares the work folder and measures an idle process, then runs
// the realistic and adversarial sections. Missed targets are collected in one string and printed
// at the end.
class Benchmark {
 public:
  explicit Benchmark(const BenchOptions& options)
      : m_options(options), m_self(selfPath()), m_pages(options.sharedDir) {}

  int run() {
    const bool shared = !m_options.sharedDir.empty();
    // With --shared all three scripts must be present even when --no-peer is given; exit code 2
    // matches main's code for a bad command line.
    for (const char* tool : {"gen_report.py", "gen_adversarial.py", "pl_peer.pl"}) {
      if (shared && !exists(m_options.sharedDir + "/" + tool)) {
        std::fprintf(stderr, "mxdiff_bench: %s not found in %s\n", tool, m_options.sharedDir.c_str());
        return 2;
      }
    }
    // The peer needs a shared folder, so without --shared the peer columns show dashes.
    m_options.peer = m_options.peer && shared;
    prepareWorkDir();
    measureIdleProcess();
    if (m_options.realistic) realisticPairs();
    if (m_options.adversarial) adversarialCases();
    std::printf("\nTargets: %s\n",
                m_failedTargets.empty() ? "all met" : ("missed: " + m_failedTargets).c_str());
    // Only a folder created here is removed; a folder named with --work is kept so its pages can
    // be reused.
    if (m_ownWorkDir) std::system(("rm -rf '" + m_options.workDir + "'").c_str());
    return 0;
  }

 private:
  void prepareWorkDir() {
    if (m_options.workDir.empty()) {
      char name[] = "/tmp/mxdiff_bench_XXXXXX";
      if (!mkdtemp(name)) throw std::runtime_error("cannot create a work folder");
      m_options.workDir = name;
      m_ownWorkDir = true;
    } else {
      // A failed mkdir is ignored, so an existing folder is accepted; a missing parent shows up
      // later when a page cannot be written.
      mkdir(m_options.workDir.c_str(), 0777);
    }
  }

  // The peak memory of comparing two empty files: what the process needs
  // before any text, its libraries and their data. Memory targets count what
  // a comparison adds to that.
  void measureIdleProcess() {
    const std::string empty = m_options.workDir + "/empty.txt";
    if (!exists(empty)) {
      std::FILE* const file = std::fopen(empty.c_str(), "w");
      if (!file) throw std::runtime_error("cannot create " + empty);
      std::fclose(file);
    }
    // Uses the html list with the same empty file as master and actual; addedPerPair subtracts
    // this value.
    m_idleKilobytes = measureMxdiff("html", empty, empty, m_options.repeat).peakKilobytes;
    std::printf(
        "A comparison of two empty files peaks at %.1f MB: the process with its libraries.\n"
        "added/pair = (peak - that) / pair size; the memory targets count it.\n\n",
        static_cast<double>(m_idleKilobytes) / 1024.0);
  }

  double addedPerPair(const Measurement& measurement, double pairMb) const {
    // E.g. a peak of 30720 KB with an idle peak of 10240 KB on a 5 MB pair gives (20480 / 1024) /
    // 5 = 4.0.
    return static_cast<double>(measurement.peakKilobytes - m_idleKilobytes) / 1024.0 / pairMb;
  }

  // The fastest of the runs; peak memory of that run.
  Measurement measureMxdiff(const std::string& list, const std::string& master, const std::string& actual,
                            int repeat) {
    Measurement best;
    for (int i = 0; i < repeat; ++i) {
      // The child prints "PASS seconds" or "FAIL seconds". Only that inner time counts, while the
      // peak memory comes from wait4.
      const ChildProcess::Outcome outcome = ChildProcess::run({m_self, "--run", list, master, actual});
      char verdict[8] = {};
      double seconds = 0;
      // verdict holds at most 7 characters plus the terminator; a nonzero exit or a missing field
      // stops the whole benchmark.
      if (outcome.exitStatus != 0 || std::sscanf(outcome.out.c_str(), "%7s %lf", verdict, &seconds) != 2) {
        throw std::runtime_error("comparison failed: " + outcome.err);
      }
      // The peak memory kept is that of the fastest run, not the highest peak over all runs.
      if (!best.valid || seconds < best.seconds) {
        best = {seconds, outcome.peakKilobytes, std::string(verdict) == "PASS", true};
      }
    }
    return best;
  }

  // The peer's own times (reading and decoding, cleansing and encoding,
  // comparing), as for mxdiff: neither counts starting up.
  Measurement measurePeer(const std::string& list, const std::string& master, const std::string& actual,
                          int repeat) {
    Measurement best;
    if (!m_options.peer) return best;
    std::string rules = list;
    // The peer's rule names are the lowercase list names, e.g. "mht".
    std::transform(rules.begin(), rules.end(), rules.begin(), ::tolower);
    for (int i = 0; i < repeat; ++i) {
      const ChildProcess::Outcome outcome = ChildProcess::run(
          {"perl", m_options.sharedDir + "/pl_peer.pl", "--rules", rules, "--times", master, actual});
      double read = 0;
      double cleanse = 0;
      double compare = 0;
      // The peer's timing line is read from its standard error in milliseconds, e.g. 120 + 300 +
      // 80 ms gives 0.5 s.
      if (std::sscanf(outcome.err.c_str(), "read+decode %lf ms, cleanse+encode %lf ms, compare %lf ms", &read,
                      &cleanse, &compare) != 3) {
        throw std::runtime_error("peer failed: " + outcome.err);
      }
      const double seconds = (read + cleanse + compare) / 1000.0;
      if (!best.valid || seconds < best.seconds) {
        // The peer passes when its standard output starts with "PASS".
        best = {seconds, outcome.peakKilobytes, outcome.out.rfind("PASS", 0) == 0, true};
      }
    }
    return best;
  }

  // Missed targets are joined with "; " into a single line for the final summary.
  void missed(const std::string& target) {
    if (!m_failedTargets.empty()) m_failedTargets += "; ";
    m_failedTargets += target;
  }

  void realisticPairs() {
    std::printf(
        "Realistic pairs (master + actual; with --shared, gen_report.py's, differing in volatile content)\n"
        "throughput in MB/s of master + actual, fastest of %d runs (the peer runs once at 100 MB);\n"
        "peak resident memory / pair size\n\n",
        m_options.repeat);
    std::printf("%-5s %8s | %12s %10s %10s | %12s %10s | %7s | %s\n", "list", "pair MB", "mxdiff MB/s",
                "peak/pair", "added/pair", "perl MB/s", "peak/pair", "ratio", "outcome");
    // The pairs are 1 and 10 MB, plus 100 MB with --large, and their files are named r1, r10 and
    // r100.
    std::vector<double> sizes = {1, 10};
    if (m_options.large) sizes.push_back(100);
    double htmlAtOne = 0;
    for (const double size : sizes) {
      const std::string name = "r" + format("%g", size);
      const std::string master = m_options.workDir + "/" + name + ".master.html";
      const std::string actual = m_options.workDir + "/" + name + ".actual.html";
      m_pages.writeReportPair(size, master, actual);
      // The pair size comes from the files themselves, so it holds even when the generated pages
      // are not exactly the requested size.
      const double pairMb = fileMegabytes(master) + fileMegabytes(actual);
      // The peer takes minutes at 100 MB: it runs once there.
      const int peerRepeat = size >= 100 ? 1 : m_options.repeat;
      for (const char* list : {"html", "mht"}) {
        const Measurement ours = measureMxdiff(list, master, actual, m_options.repeat);
        const Measurement peer = measurePeer(list, master, actual, peerRepeat);
        // Throughput counts both files, e.g. a 2 MB pair compared in 0.1 s gives 20 MB/s.
        const double throughput = pairMb / ours.seconds;
        const double peakRatio = static_cast<double>(ours.peakKilobytes) / 1024.0 / pairMb;
        const double addedRatio = addedPerPair(ours, pairMb);
        std::printf("%-5s %8.1f | %12.1f %10.2f %10.2f | ", list, pairMb, throughput, peakRatio, addedRatio);
        if (peer.valid) {
          const double ratio = peer.seconds / ours.seconds;
          std::printf("%12.1f %10.2f | %7.1f | %s\n", pairMb / peer.seconds,
                      static_cast<double>(peer.peakKilobytes) / 1024.0 / pairMb, ratio,
                      ours.passed == peer.passed ? (ours.passed ? "both pass" : "both fail") : "DIFFERENT");
          // These targets apply only when the peer ran: HTML must be at least three times as fast,
          // and both must reach the same outcome.
          if (std::string(list) == "html" && ratio < 3) missed("HTML at least 3x the peer at " + name);
          if (ours.passed != peer.passed) missed("same outcome as the peer on " + name);
        } else {
          std::printf("%12s %10s | %7s | %s\n", "-", "-", "-", ours.passed ? "pass" : "fail");
        }
        if (addedRatio > 4) missed(std::string(list) + " memory at most 4x the pair at " + name);
        // The 1 MB size comes first in sizes, so the 100 MB linearity check always has its
        // reference value.
        if (std::string(list) == "html" && size == 1) htmlAtOne = throughput;
        if (std::string(list) == "html" && size == 100) {
          std::printf("      linearity: HTML throughput at 100 MB is %.0f%% of that at 1 MB\n",
                      100 * throughput / htmlAtOne);
          // E.g. 50 MB/s at 1 MB requires at least 40 MB/s at 100 MB.
          if (throughput < 0.8 * htmlAtOne) missed("100 MB throughput at least 80% of 1 MB");
        }
      }
    }
  }

  void adversarialCases() {
    std::printf(
        "\nAdversarial cases (each page is both master and actual)\n"
        "seconds at %g MB and at 4x that; growth = time at 4x / time at 1x (linear: about 4)\n\n",
        m_options.adversarialMb);
    std::printf("%-16s %-4s | %9s %9s %7s %10s %10s | %9s %9s %7s\n", "case", "list", "mxdiff 1x", "4x",
                "growth", "peak/pair", "added/pair", "perl 1x", "4x", "growth");
    for (const std::string& adversarial : m_pages.adversarialCases()) {
      // Only "img_no_v1" is compared with the mht list; every other case uses html.
      const std::string list = adversarial == "img_no_v1" ? "mht" : "html";
      Measurement ours[2];
      Measurement peer[2];
      double peakRatio = 0;
      double addedRatio = 0;
      for (int scale = 0; scale < 2; ++scale) {
        // Scale 0 is the configured size and scale 1 four times it, e.g. 1 and 4 MB, written as
        // adv_<case>_1.html and adv_<case>_4.html.
        const double size = m_options.adversarialMb * (scale ? 4 : 1);
        const std::string page =
            m_options.workDir + "/adv_" + adversarial + "_" + format("%g", size) + ".html";
        m_pages.writeAdversarial(adversarial, size, page);
        ours[scale] = measureMxdiff(list, page, page, m_options.repeat);
        peer[scale] = measurePeer(list, page, page, m_options.repeat);
        // The page serves as both master and actual, so the pair is twice its size.
        const double pairMb = 2 * fileMegabytes(page);
        // The memory ratios keep the larger of the two scales.
        peakRatio = std::max(peakRatio, static_cast<double>(ours[scale].peakKilobytes) / 1024.0 / pairMb);
        addedRatio = std::max(addedRatio, addedPerPair(ours[scale], pairMb));
      }
      // E.g. 0.2 s at 1x and 0.9 s at 4x give a growth of 4.5, within the limit of 5.
      const double growth = ours[1].seconds / ours[0].seconds;
      std::printf("%-16s %-4s | %9.3f %9.3f %7.2f %10.2f %10.2f | ", adversarial.c_str(), list.c_str(),
                  ours[0].seconds, ours[1].seconds, growth, peakRatio, addedRatio);
      if (peer[0].valid) {
        std::printf("%9.3f %9.3f %7.2f\n", peer[0].seconds, peer[1].seconds,
                    peer[1].seconds / peer[0].seconds);
      } else {
        std::printf("%9s %9s %7s\n", "-", "-", "-");
      }
      if (growth > 5) missed(adversarial + ": 4x the input at most 5x the time");
      if (addedRatio > 4) missed(adversarial + ": memory at most 4x the pair");
    }
  }

  BenchOptions m_options;
  std::string m_self;
  PageSource m_pages;
  bool m_ownWorkDir = false;
  long m_idleKilobytes = 0;
  std::string m_failedTargets;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    const BenchOptions options = BenchOptions::parse(argc, argv);
    // With --run this process is the measured child: it prints on standard output only the verdict
    // and the inner time that measureMxdiff parses.
    if (!options.run.empty()) {
      const PairComparison::Outcome outcome =
          PairComparison::run(options.run[0], options.run[1], options.run[2]);
      std::printf("%s %.6f\n", outcome.passed ? "PASS" : "FAIL", outcome.seconds);
      return 0;
    }
    return Benchmark(options).run();
  } catch (const std::invalid_argument& error) {
    // A bad command line prints the usage and exits with 2; any other error exits with 1.
    std::fprintf(stderr, "mxdiff_bench: %s\n%s", error.what(), BenchOptions::usage());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "mxdiff_bench: %s\n", error.what());
    return 1;
  }
}
