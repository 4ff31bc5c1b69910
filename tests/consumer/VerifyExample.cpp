// A test driver that embeds mxdiff: it verifies one report's HTML output,
// handed over in memory as the report server produced it, and its CSV
// output, which the server wrote to disk. Run it with the run folder:
//   verify_example /srv/qa/run
// Exit status: 0 when every master passed, 1 when one did not, 2 when the
// call itself was wrong.
#include <mxdiff/listener.h>
#include <mxdiff/verify.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// Stands in for the report server: the HTML output of the Orders report.
std::string renderOrders() { return "<html><body>\n<p id=\"t42\">Orders: 12</p>\n</body></html>\n"; }

// A listener of its own beside the outcomes: it counts only passes and
// overrides one hook, so -Woverloaded-virtual has nothing to say.
class PassCounter : public mxdiff::ListenerBase {
 public:
  void onPass(const MxDiffResultPass& /*result*/) override { ++m_passes; }
  int passes() const { return m_passes; }

 private:
  int m_passes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: verify_example RUN_FOLDER\n";
    return 2;
  }
  mxdiff::Verifier::Settings settings;
  settings.runFolder = argv[1];  // masters are found from here; outputs in RUN_FOLDER/../webcontent/bi
  // Generated ids are removed before texts are compared, on top of the HTML engine's own rules.
  settings.rules.push_back({"generated-ids", " id=\"t[0-9]+\"", "", {"html"}});
  try {
    mxdiff::Verifier verifier(settings);
    PassCounter counter;
    verifier.addListener(counter);
    const std::vector<mxdiff::Outcome> outcomes =
        verifier.verify("../suite/sales/Orders.spec", {"html", "csv"},
                        {{"../webcontent/bi/v5DebugHTML/Orders.html", renderOrders()}});
    bool allPassed = true;
    for (const mxdiff::Outcome& outcome : outcomes) {
      std::cout << mxdiff::describe(outcome) << '\n';
      allPassed = allPassed && outcome.passed();
    }
    std::cout << counter.passes() << " passed\n";
    return allPassed ? 0 : 1;
  } catch (const mxdiff::VerifyError& error) {
    std::cerr << "verify_example: " << error.what() << '\n';
    return 2;
  }
}
