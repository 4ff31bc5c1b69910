// The reader of the JSON results that `mxdiff report` renders, on arbitrary
// documents: one alone, and two merged as the shards of one suite
// ("first\ second"). Properties: a document that cannot be read is refused
// with ReviewInputError and nothing else; the page of what was read renders;
// the JSON written again from a single document reads back with every result.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "FuzzWorkspace.h"
#include "review/HtmlReport.h"
#include "review/JsonReport.h"
#include "review/ReviewModel.h"

namespace {

using mxcli::ReviewModel;

std::size_t resultCount(const ReviewModel& model) {
  std::size_t count = 0;
  for (const mxcli::TestOutcome& test : model.tests) count += test.results.size();
  return count;
}

/// Renders the page of `model` with its files looked for in the private folder only.
void render(ReviewModel model) {
  model.folder = fuzz::workFolder();
  for (mxcli::TestOutcome& test : model.tests) {
    for (mxcli::ResultRecord& result : test.results) {
      result.master = "masters/" + result.master;
      result.actual = "actuals/" + result.actual;
    }
  }
  static_cast<void>(mxcli::HtmlReport(model).page());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::TextPair documents = fuzz::splitPair(data, size);
  try {
    const ReviewModel alone = ReviewModel::merge({{"first.json", documents.first}});
    render(alone);
    const std::string written = mxcli::JsonReport(alone).document();
    const ReviewModel again = ReviewModel::merge({{"written.json", written}});
    fuzz::check(resultCount(again) == resultCount(alone), "every result read is written again");
  } catch (const mxcli::ReviewInputError&) {
  }
  try {
    render(ReviewModel::merge({{"1.json", documents.first}, {"2.json", documents.second}}));
  } catch (const mxcli::ReviewInputError&) {
  }
  return 0;
}
