/*
 * Produces the benchmark's input pages, either in this process with ReportTextGenerator or, when a
 * shared folder is named, by running that folder's Python generators under python3. Both write
 * methods return at once when their target files already exist, so a kept work folder reuses its
 * pages between runs. The kCases table ties each adversarial case name to the generator variant
 * that makes the same page. The shared generator alone adds one more case.
 */
#include "PageSource.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "ChildProcess.h"
#include "support/ReportTextGenerator.h"

namespace {

using Variant = ReportTextGenerator::Variant;

// The shared generator's adversarial cases and the generator variants that make the same page.
const struct {
  const char* name;
  Variant variant;
} kCases[] = {{"baseline", Variant::PLAIN},
              {"script_unclosed", Variant::UNCLOSED_SCRIPTS},
              {"next_no_id", Variant::NEXT_WITHOUT_ID},
              {"chart_unclosed", Variant::UNCLOSED_CHART_NAMES},
              {"img_no_v1", Variant::IMAGES_WITHOUT_V1},
              {"space_run", Variant::BLANK_RUNS},
              {"single_line", Variant::SINGLE_LINE}};

// Made by the shared generator only: the runs of blanks of "space_run", longer.
const char* const kSharedOnlyCase = "space_runs_4k";

bool exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

// "%g" gives the shortest form, e.g. 1 becomes "1", 0.5 becomes "0.5" and 100 becomes "100", for
// the generators' --size-mb.
std::string megabytes(double size) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", size);
  return text;
}

// Megabytes are binary here: 1 MB is 1,048,576 bytes, and the cast drops any fraction of a byte.
std::size_t bytes(double sizeMb) { return static_cast<std::size_t>(sizeMb * 1024 * 1024); }

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // flush reports a failed open or write through the stream's state.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

PageSource::PageSource(std::string sharedDir) : m_sharedDir(std::move(sharedDir)) {}

std::vector<std::string> PageSource::adversarialCases() const {
  std::vector<std::string> cases;
  for (const auto& known : kCases) cases.emplace_back(known.name);
  // The shared-only case comes last, after "baseline" and the rest of the table.
  if (!m_sharedDir.empty()) cases.emplace_back(kSharedOnlyCase);
  return cases;
}

void PageSource::writeReportPair(double sizeMb, const std::string& master, const std::string& actual) const {
  // Generates only when at least one of the two files is missing.
  if (exists(master) && exists(actual)) return;
  if (!m_sharedDir.empty()) {
    // gen_report.py writes <name>.master.html and <name>.actual.html into its folder.
    const std::string suffix = ".master.html";
    const std::size_t slash = master.rfind('/');
    // Derives gen_report.py's --name from master's file name: for "/w/r10.master.html" the slash
    // is at index 2, the name is "r10" and the out dir is "/w". The script names both files
    // itself, so actual must follow the same pattern in the same folder.
    const std::string name = master.substr(slash + 1, master.size() - slash - 1 - suffix.size());
    runGenerator({"gen_report.py", "--size-mb", megabytes(sizeMb), "--seed", "1", "--out-dir",
                  master.substr(0, slash), "--name", name});
    return;
  }
  // Seed 1 makes the page the same on every run, and master and actual are written from one
  // string, so the two files are byte-identical.
  const std::string page = ReportTextGenerator(1).page(bytes(sizeMb), Variant::PLAIN);
  writeText(master, page);
  writeText(actual, page);
}

void PageSource::writeAdversarial(const std::string& adversarialCase, double sizeMb,
                                  const std::string& page) const {
  if (exists(page)) return;
  if (!m_sharedDir.empty()) {
    runGenerator(
        {"gen_adversarial.py", "--case", adversarialCase, "--size-mb", megabytes(sizeMb), "--out", page});
    return;
  }
  // Matched by name against the table; without a shared folder, "space_runs_4k" or any unknown
  // name reaches the throw.
  for (const auto& known : kCases) {
    if (adversarialCase == known.name) {
      writeText(page, ReportTextGenerator(1).page(bytes(sizeMb), known.variant));
      return;
    }
  }
  throw std::invalid_argument("no generator for the adversarial case " + adversarialCase);
}

void PageSource::runGenerator(std::vector<std::string> arguments) const {
  // The script is resolved inside the shared folder and passed to python3, e.g. {"gen_report.py",
  // ...} becomes {"python3", DIR + "/gen_report.py", ...}.
  arguments[0] = m_sharedDir + "/" + arguments[0];
  arguments.insert(arguments.begin(), "python3");
  const ChildProcess::Outcome outcome = ChildProcess::run(arguments);
  // A nonzero exit status is raised with the generator's standard error text.
  if (outcome.exitStatus != 0) throw std::runtime_error("generator failed: " + outcome.err);
}
