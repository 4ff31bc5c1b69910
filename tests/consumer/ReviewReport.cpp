// Builds against the installed review library: collects the results of an
// engine through the review's listener and writes the HTML report of them.
#include <mxdiff/mxdiff.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "review/HtmlReport.h"
#include "review/ResultCollector.h"
#include "review/ReviewModelBuilder.h"

namespace {

// The temporary stream is flushed and closed at the end of this statement, so the file is complete
// before anything reads it. A file that cannot be opened is not reported.
void writeFile(const std::string& path, const std::string& contents) { std::ofstream(path) << contents; }

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Passes one pair and fails another, as a harness's own engine might.
struct TwoPairEngine : MxDiffEngine {
  std::string folder;
  // Each listener receives the pass and then the failure. Both results are locals that are
  // destroyed on return, so a listener that keeps one must copy it.
  void verifyOutput(const MxDiffListenerSet& listeners, const char*, MxTestInfo*) override {
    MxDiffResultPass pass(folder + "/same.html", folder + "/same-out.html");
    MxDiffResultFailDiff fail(folder + "/total.html", folder + "/total-out.html", "");
    for (MxDiffListener* listener : listeners) {
      pass.notifyListener(*listener);
      fail.notifyListener(*listener);
    }
  }
};

}  // namespace

int main() {
  char pattern[] = "/tmp/mxdiff-review-consumer-XXXXXX";
  // mkdtemp overwrites the XXXXXX in pattern with a unique suffix and creates the folder. If that
  // fails the program exits with 1.
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = pattern;
  // The two files differ only in the figure 773,150 against 773,510. The page check below looks
  // for that figure.
  writeFile(folder + "/total.html", "<td>Q2</td><td>773,150</td>\n");
  writeFile(folder + "/total-out.html", "<td>Q2</td><td>773,510</td>\n");

  TwoPairEngine engine;
  engine.folder = folder;
  mxcli::ResultCollector collector(80, false);
  MxDiffEngineRegistry registry;
  registry.registerDiffEngine(MX_OUTPUT_HTML, &engine);
  registry.addListener(&collector);
  // Called before verifyOutput, so the collector already has a format when the engine's results
  // arrive.
  collector.startFormat("html");
  // The registry dispatches to the engine registered for MX_OUTPUT_HTML, with no test info.
  registry.verifyOutput(MX_OUTPUT_HTML, "suite/report.spec", nullptr);

  mxcli::ReviewModelBuilder run(
      {{"harness"}, {"suite"}, {}, {"html"}, folder, folder, {"harness", "--accept"}});
  run.add({"suite/report.spec", collector.takeResults(), std::nullopt});
  mxcli::HtmlReport(run.model()).write(folder + "/report");

  const std::string page = readFile(folder + "/report/index.html");
  // True only when the page reports the single failure and marks the actual's figure 773,510 as
  // inserted.
  const bool shown = page.find("1 failure in 1 group") != std::string::npos &&
                     page.find("<ins>773,510</ins>") != std::string::npos;
  std::printf("consumer: the review library wrote %s\n",
              shown ? "the HTML report of the results collected" : "a report without the failure");
  // The temporary folder is removed whatever the outcome, before the exit status is returned.
  std::system(("rm -rf '" + folder + "'").c_str());
  return shown ? 0 : 1;
}
