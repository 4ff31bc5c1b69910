// The HTML review report: merging the JSON results of shards, grouping
// failures with the same change, the picture of the pixels in which two PNGs
// differ, words marked inside changed lines, quoting of accept commands,
// escaping of hostile names, and the files `mxdiff report` and
// `mxdiff verify --report` write or refuse to write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "CliRun.h"
#include "review/DiffTableHtml.h"
#include "review/HtmlReport.h"
#include "review/HtmlText.h"
#include "review/JsonReport.h"
#include "review/PngDifference.h"
#include "review/ResultsReader.h"
#include "review/ReviewJson.h"
#include "review/ReviewModel.h"
#include "review/ReviewModelBuilder.h"
#include "review/WordDiff.h"
#include "support/TempWorkspace.h"

namespace fs = std::filesystem;
using mxcli::HtmlReport;
using mxcli::PngDifference;
using mxcli::ReviewModel;

namespace {

const std::string kDemoRun = std::string(MXDIFF_SOURCE_DIR) + "/examples/workspace/run";
const char* const kDemoFormats = "html,html-png,mht,csv,vmd,layout-data,pdf,xlsx";

/// How often `needle` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

/// A failure whose normalized texts were `masterText` and `actualText`.
mxcli::ResultRecord failure(const std::string& master, const std::string& masterText,
                            const std::string& actualText) {
  mxcli::ResultRecord result;
  result.format = "html";
  result.kind = mxcli::ResultKind::ContentsDifferNormalized;
  result.master = master;
  result.actual = "../out/" + master.substr(master.rfind('/') + 1);
  result.review.diff = mxcli::TextDiff::between(masterText, actualText);
  result.review.diffOfNormalizedTexts = true;
  return result;
}

/// A run over the suite `root`, as the shard `shard` of it.
mxcli::RunDescription runOf(mxcli::TestShard shard, const std::string& root) {
  return {{"mxdiff", "verify", root},
          {root},
          shard,
          {"html"},
          "/start",
          "/start/run",
          {"mxdiff", "verify", "--shard", "1/2", root, "--accept"}};
}

/// The JSON results of a run of `outcomes` over the suite `root`, as the shard `shard` of it.
std::string resultsOf(const std::vector<mxcli::TestOutcome>& outcomes, mxcli::TestShard shard = {},
                      const std::string& root = "../suite") {
  mxcli::ReviewModelBuilder run(runOf(shard, root));
  for (const mxcli::TestOutcome& outcome : outcomes) run.add(outcome);
  return mxcli::JsonReport(run.model()).document();
}

TEST(CliReviewModel, ShardsOfTheDemoMergeIntoTheWholeRun) {
  const char* executable = std::getenv("MXDIFF_EXE");
  ASSERT_NE(executable, nullptr);
  const std::string formats = runExecutable(executable, {"formats"}).out;
  // When the only newline in the output of `formats` is its last character, the output is a single
  // line and the table is taken to hold no engines; empty output also skips, because npos + 1
  // wraps to 0.
  if (formats.find('\n') + 1 == formats.size())
    GTEST_SKIP() << "this build has no engines in its format table";
  TempWorkspace workspace;
  // Runs `verify` over the demo suite, adding the shard options and writing JSON results under
  // `name`. It returns the pair of name and contents that `ReviewModel::merge` takes.
  const auto results = [&](const std::vector<std::string>& shard, const std::string& name) {
    std::vector<std::string> arguments = {"verify",
                                          "-C",
                                          kDemoRun,
                                          "--python",
                                          "/usr/bin/python3",
                                          "-f",
                                          kDemoFormats,
                                          "--json",
                                          workspace.path() + "/" + name};
    arguments.insert(arguments.end(), shard.begin(), shard.end());
    arguments.emplace_back("../suite");
    const Finished run = runExecutable(executable, arguments);
    // Only statuses 0 and 1 pass this check; other statuses print stderr. The file is still read
    // afterwards.
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.err;
    return std::make_pair(name, workspace.readFile(name));
  };

  // The whole run is also merged, from one document, so both sides are models built by the same
  // code path.
  const ReviewModel whole = ReviewModel::merge({results({}, "whole.json")});
  // The second shard is given first: the merge puts the results in suite order.
  const ReviewModel merged =
      ReviewModel::merge({results({"--shard", "2/2"}, "2.json"), results({"--shard", "1/2"}, "1.json")});

  ASSERT_FALSE(whole.tests.empty());
  EXPECT_EQ(merged.tests, whole.tests);
  EXPECT_EQ(merged.countsByKind, whole.countsByKind);
  EXPECT_EQ(merged.countsByFormat, whole.countsByFormat);
  EXPECT_EQ(merged.ruleMatches, whole.ruleMatches);
  EXPECT_EQ(merged.normalizationWarnings, whole.normalizationWarnings);
  // Shards stay in the order their documents were given, unlike the tests, which are compared in
  // suite order above.
  EXPECT_EQ(merged.shards, (std::vector<std::string>{"2/2", "1/2"}));
  // One command line is kept for each merged document.
  EXPECT_EQ(merged.commandLines.size(), 2U);
  // Accepting a master of the merged report runs over the whole suite, where the master lies.
  EXPECT_EQ(merged.acceptCommand, whole.acceptCommand);
}

/// `document` with the run's `field` set to `value`.
std::string withRunField(const std::string& document, const char* field, const nlohmann::json& value) {
  // ordered_json keeps the key order of the document, so the result differs from the input only in
  // the changed field. `at("run")` throws if the document has no run object; `[field]` creates or
  // overwrites the field.
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(document);
  json.at("run")[field] = value;
  return json.dump();
}

// Each case must make merge throw `ReviewInputError` whose message contains the `says` fragment,
// which usually names the file at fault.
TEST(CliReviewModel, RefusesResultsThatCannotBeMergedNamingTheFile) {
  // Both shards have no outcomes, so they differ only in their shard and can be combined freely in
  // the cases.
  const std::string shard1 = resultsOf({}, {1, 2});
  const std::string shard2 = resultsOf({}, {2, 2});
  // The cases cover bad JSON, a foreign format, an unknown version, a missing run field, mixed
  // suites, a repeated shard, a whole run mixed with a shard, and numbers that are out of range or
  // not integers. In the repeated-shard case the third document is the one named, after two that
  // merge cleanly.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> documents;
    const char* says;
  } cases[] = {
      {"not JSON", {{"a.json", "{\"format\": "}}, "cannot read the results 'a.json': "},
      {"another document", {{"b.json", R"({"format": "other", "version": 1})"}}, "not an mxdiff-results"},
      {"a later version", {{"c.json", R"({"format": "mxdiff-results", "version": 2})"}}, "version 2"},
      {"a field missing",
       {{"d.json", R"({"format": "mxdiff-results", "version": 1, "run": {}})"}},
       "'d.json'"},
      {"another suite",
       {{"e.json", shard1}, {"f.json", resultsOf({}, {2, 2}, "../other")}},
       "'f.json': its suite"},
      {"a shard twice",
       {{"g.json", shard1}, {"h.json", shard2}, {"i.json", shard1}},
       "'i.json': its shard 1/2"},
      {"a whole run and a shard", {{"j.json", resultsOf({})}, {"k.json", shard2}}, "holds a whole run"},
      {"a version that is no whole number",
       {{"l.json", R"({"format": "mxdiff-results", "version": 1e300})"}},
       "'l.json': [json.exception.type_error"},
      {"a negative count", {{"m.json", withRunField(shard1, "masters_of_formats_left_out", -1)}}, "'m.json'"},
      {"a fraction for a count",
       {{"n.json", withRunField(shard1, "other_files_in_masters_folders", 1e30)}},
       "'n.json'"},
  };
  // If merge returns, ADD_FAILURE records it. Only `ReviewInputError` is caught, so any other
  // exception type fails the test through googletest's own handler.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    try {
      ReviewModel::merge(test.documents);
      ADD_FAILURE() << "merged";
    } catch (const mxcli::ReviewInputError& error) {
      EXPECT_NE(std::string(error.what()).find(test.says), std::string::npos) << error.what();
    }
  }
}

// Every string field is made to carry awkward bytes, and the model must survive JSON writing and
// reading unchanged. The HTML page rendered from either model must also be the same.
TEST(CliReviewModel, ReadingTheJsonResultsGivesBackTheModelOfTheRunWhateverTheBytes) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"plain", "a.html"},
      {"backslashes", "back\\slash \\x41.html"},
      {"not UTF-8", "caf\xe9 \xe2\x82.html"},
      {"NUL and controls", std::string("nul\0 tab\t line\n.html", 20)},
      {"markup", "<b>&amp;\"'.html"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string& bytes = test.bytes;
    // The master text's first line is `bytes` itself, so the diff rows carry the bytes as well as
    // the paths.
    mxcli::ResultRecord failed = failure("../suite/Masters/" + bytes, bytes + "\nsame\n", "other\nsame\n");
    // The bytes also go into the format, reason, rule and figure fields, so each of these is
    // checked in the round trip.
    failed.format = "html" + bytes;
    failed.reason = "why " + bytes;
    failed.review.rules.push_back({"rule " + bytes, "pattern " + bytes, 1, 2, 3, 4});
    failed.review.figures.push_back({"figure " + bytes, bytes, bytes + "x", 1, false});
    // An error record with message and detail checks that error results round-trip too.
    mxcli::ResultRecord error;
    error.format = "html" + bytes;
    error.kind = mxcli::ResultKind::Error;
    error.errorMessage = "message " + bytes;
    error.errorDetail = "detail " + bytes;
    // Every string of the run description gets the bytes, including the suite, folders and accept
    // command.
    mxcli::ReviewModelBuilder run({{"mxdiff", "verify", bytes},
                                   {"../suite" + bytes},
                                   {},
                                   {"html" + bytes},
                                   "/start" + bytes,
                                   "/start/run" + bytes,
                                   {"mxdiff", "verify", bytes, "--accept"}});
    // The run adds a test with two results, a test with none, a test that was not verified, and
    // unread masters. This way every kind of entry appears in the JSON.
    run.add({"../suite/" + bytes + ".spec", {failed, error}, std::nullopt});
    run.add({"../suite/none.spec", {}, std::nullopt});
    run.addNotVerified("../suite/late" + bytes + ".spec", {"html" + bytes}, "stopped " + bytes);
    run.addUnread(
        {{{"../suite/" + bytes + ".spec", 0, "../suite/Masters/unread" + bytes, {"html" + bytes}}}, 1, 2});
    const ReviewModel& built = run.model();

    // Reading back goes through the same `merge` that `mxdiff report` uses, with a single
    // document.
    const ReviewModel read = ReviewModel::merge({{"run.json", mxcli::JsonReport(built).document()}});

    EXPECT_EQ(read.tests, built.tests);
    EXPECT_EQ(read.countsByKind, built.countsByKind);
    EXPECT_EQ(read.countsByFormat, built.countsByFormat);
    EXPECT_EQ(read.acceptCommand, built.acceptCommand);
    EXPECT_EQ(read.commandLines, built.commandLines);
    EXPECT_EQ(read.folder, built.folder);
    // verify --report renders the model it built; mxdiff report the one it read.
    EXPECT_EQ(HtmlReport(read).page(), HtmlReport(built).page());
  }
}

/// A run of `tests` tests in which every `failing`-th fails with a change of
/// its own, one test has no masters, and the last test has a new output
/// beside a pass.
std::vector<mxcli::TestOutcome> largeRun(std::size_t tests, std::size_t failing) {
  std::vector<mxcli::TestOutcome> outcomes;
  for (std::size_t index = 0; index < tests; ++index) {
    const std::string name = "t" + std::to_string(index);
    mxcli::ResultRecord result;
    result.format = "html";
    result.master = "../suite/Masters/" + name + ".html";
    result.actual = "../out/" + name + ".html";
    mxcli::TestOutcome outcome{"../suite/" + name + ".spec", {result}};
    // `index % failing == failing - 1` picks tests failing-1, 2·failing-1 and so on; with failing
    // 20 these are t19, t39 and so on. There are tests / failing such tests, rounded down. Each
    // master text is the test's own name, so each failure has a change no other shares.
    if (index % failing == failing - 1) outcome.results[0] = failure(result.master, name + "\n", "x\n");
    // Test 3 loses its results, which makes it the one test with no masters.
    if (index == 3) outcome.results.clear();
    if (index == tests - 1) {
      // The copy of the passing result keeps its master and actual paths and is given the kind
      // NewOutput, so the last test carries both.
      outcome.results.push_back(result);
      outcome.results.back().kind = mxcli::ResultKind::NewOutput;
    }
    outcomes.push_back(outcome);
  }
  return outcomes;
}

/// The results of `outcomes` as the shards 1/2 and 2/2 of their suite write them.
std::vector<std::pair<std::string, std::string>> inTwoShards(
    const std::vector<mxcli::TestOutcome>& outcomes) {
  std::vector<mxcli::TestOutcome> shards[2];
  // Even indexes go to shard 1 and odd ones to shard 2, so the shards interleave in suite order
  // and the merge must restore it.
  for (std::size_t index = 0; index < outcomes.size(); ++index) shards[index % 2].push_back(outcomes[index]);
  return {{"1.json", resultsOf(shards[0], {1, 2})}, {"2.json", resultsOf(shards[1], {2, 2})}};
}

/// The model of `documents` as `mxdiff report` reads it: what the HTML report shows.
ReviewModel readForTheReport(const std::vector<std::pair<std::string, std::string>>& documents) {
  // The reader keeps only what the HTML report shows. Documents are read one stream at a time, and
  // `finish` yields the merged model.
  mxcli::ResultsReader reader(mxcli::KeptTests::WhatTheHtmlReportShows);
  for (const auto& [name, contents] : documents) {
    std::istringstream document(contents);
    reader.read(name, document);
  }
  return reader.finish();
}

/// Every file the report of `model` writes, by name.
std::map<std::string, std::string> reportFiles(const ReviewModel& model) {
  TempWorkspace workspace;
  // The report is written into a fresh temporary folder, so no page from an earlier call can be
  // mixed in.
  HtmlReport(model).write(workspace.path() + "/html");
  std::map<std::string, std::string> files;
  // Only the top level of the folder is listed. The map is keyed by file name, so comparing two
  // maps compares the same set of pages, page by page.
  for (const fs::directory_entry& entry : fs::directory_iterator(workspace.path() + "/html"))
    files[entry.path().filename().string()] = workspace.readFile("html/" + entry.path().filename().string());
  return files;
}

TEST(CliReviewModel, ReadForTheReportItKeepsWhatThePagesShowAndTheyStayTheSame) {
  // One more test than three times the number of other results a page lists. This leaves unlisted
  // passing tests whose count must appear in the page.
  const std::size_t tests = 3 * mxcli::kOtherResultsListed + 1;
  for (const std::size_t failing : {std::size_t{20}, std::size_t{14}}) {  // one page, then one per group
    SCOPED_TRACE(failing);
    const std::vector<mxcli::TestOutcome> outcomes = largeRun(tests, failing);
    const auto documents = inTwoShards(outcomes);
    const ReviewModel whole = ReviewModel::merge(documents);
    // `whole` keeps every test, while `kept` is what `mxdiff report` keeps. The reports of the two
    // must not differ.
    const ReviewModel kept = readForTheReport(documents);

    // Each failing test, the test with the new output and as many others as the page lists.
    EXPECT_EQ(kept.tests.size(), tests / failing + 1 + mxcli::kOtherResultsListed);
    // Dropping tests from the model must not change the counts, which come from the whole run.
    EXPECT_EQ(kept.countsByKind, whole.countsByKind);
    const std::map<std::string, std::string> files = reportFiles(kept);
    EXPECT_EQ(files, reportFiles(whole));
    // verify --report without --json keeps as little as it goes; only its times differ.
    mxcli::RunDescription run = runOf({}, "../suite");
    run.acceptCommand = {"mxdiff", "verify", "../suite", "--accept"};  // as merging the shards makes it
    mxcli::ReviewModelBuilder built(run, mxcli::KeptTests::WhatTheHtmlReportShows);
    for (const mxcli::TestOutcome& outcome : outcomes) built.add(outcome);
    EXPECT_EQ(built.model().tests.size(), kept.tests.size());
    std::map<std::string, std::string> builtFiles = reportFiles(built.model());
    // The page is cut at its first `<h2>`, dropping the summary whose times differ between runs.
    // `substr` would throw `std::out_of_range` on a page without `<h2>`, which fails the test.
    const auto afterSummary = [](const std::string& page) { return page.substr(page.find("<h2>")); };
    EXPECT_EQ(afterSummary(builtFiles.at("index.html")), afterSummary(files.at("index.html")));
    builtFiles.erase("index.html");
    // Every page other than the index must match byte for byte.
    for (const auto& [name, page] : builtFiles) EXPECT_EQ(page, files.at(name)) << name;
    const std::string& index = files.at("index.html");
    // One row for each test without failures, and one for the pass beside the new output.
    const std::size_t others = tests - tests / failing;
    EXPECT_NE(index.find(std::to_string(others - mxcli::kOtherResultsListed) +
                         " more results that need no review, not listed here"),
              std::string::npos);
    // Exactly one row is for test 3, which had its results removed.
    EXPECT_EQ(occurrences(index, "<td>no masters</td>"), 1U);
    // One of the listed rows is the no-masters row, so one fewer pass row is expected than the
    // number listed.
    EXPECT_EQ(occurrences(index, "<td>passed</td>"), mxcli::kOtherResultsListed - 1);
  }
}

// At 200 failures every group is rendered on the index page. At 201 the index lists links, and
// each group gets a page, so there are 201 pages plus the index, 202 files in all.
TEST(CliHtmlReport, PastTwoHundredFailuresEachGroupGetsAPageOfItsOwn) {
  const struct {
    std::size_t failures;
    std::size_t pages;  ///< index.html included
  } cases[] = {{200, 1}, {201, 202}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.failures);
    std::vector<mxcli::TestOutcome> outcomes;
    for (std::size_t index = 0; index < test.failures; ++index) {
      const std::string name = "t" + std::to_string(index);
      // Each master text is unique, so each failure forms its own group, and the number of groups
      // equals the number of failures.
      outcomes.push_back({"../suite/" + name + ".spec",
                          {failure("../suite/Masters/" + name + ".html", name + "\n", "x\n")}});
    }
    const std::map<std::string, std::string> files =
        reportFiles(ReviewModel::merge({{"run.json", resultsOf(outcomes)}}));

    ASSERT_EQ(files.size(), test.pages);
    const std::string& index = files.at("index.html");
    EXPECT_NE(index.find(std::to_string(test.failures) + " failures in " + std::to_string(test.failures) +
                         " groups"),
              std::string::npos);
    if (test.pages == 1) {
      // On a single page every failure's section is on the index.
      EXPECT_EQ(occurrences(index, "<section class=\"failure\""), test.failures);
      continue;
    }
    // Once the report is split, the index holds no failure sections, only links to the group
    // pages.
    EXPECT_EQ(occurrences(index, "<section class=\"failure\""), 0U);
    // Pages are numbered from 1 in group order, so t1, the second test, is on failures-2.html.
    EXPECT_NE(index.find("<li><a href=\"failures-2.html\">contents differ after normalization: html: "
                         "../suite/Masters/t1.html</a>"),
              std::string::npos);
    const std::string& second = files.at("failures-2.html");
    EXPECT_EQ(occurrences(second, "<section class=\"failure\" id=\"failure-2\">"), 1U);
    EXPECT_NE(second.find("--accept-only ../suite/Masters/t1.html"), std::string::npos);
    // Each navigation link is expected exactly twice on a group page.
    EXPECT_EQ(occurrences(second, "<a href=\"index.html\">"), 2U);
    EXPECT_EQ(occurrences(second, "<a href=\"failures-1.html\">previous failures</a>"), 2U);
    EXPECT_EQ(occurrences(second, "<a href=\"failures-3.html\">next failures</a>"), 2U);
    // The last group page has no link to a following page.
    EXPECT_EQ(files.at("failures-201.html").find("next failures"), std::string::npos);
  }
}

TEST(CliHtmlReport, FailuresWithTheSameChangeAtDifferentPlacesFormOneGroup) {
  const std::string q2 = "<td>Q2</td><td>773,150</td>";
  const std::string changedQ2 = "<td>Q2</td><td>773,510</td>";
  mxcli::ResultRecord missingActual;
  missingActual.format = "html";
  missingActual.kind = mxcli::ResultKind::MissingActual;
  missingActual.master = "../suite/Masters/d.html";
  // The missing actual has no diff and no actual path, only a master.
  const ReviewModel model = ReviewModel::merge(
      {{"run.json", resultsOf({
                        {"../suite/a.spec",
                         {failure("../suite/Masters/a.html", "head\n" + q2 + "\nfoot\n",
                                  "head\n" + changedQ2 + "\nfoot\n")}},
                        {"../suite/b.spec",
                         {failure("../suite/Masters/b.html", "1\n2\n3\n4\n5\n6\n7\n8\n" + q2 + "\n",
                                  "1\n2\n3\n4\n5\n6\n7\n8\n" + changedQ2 + "\n")}},
                        {"../suite/c.spec",
                         {failure("../suite/Masters/c.html", "head\n" + q2 + "\n", "head\n<td>Q3</td>\n")}},
                        {"../suite/d.spec", {missingActual}},
                    })}});

  const std::string page = HtmlReport(model).page();

  EXPECT_NE(page.find("4 failures in 3 groups"), std::string::npos) << page;
  EXPECT_EQ(occurrences(page, "<section class=\"failure\" id=\"failure-"), 3U);
  // A group's link names its first master and counts the others, so a and b appear as "a.html and
  // 1 more".
  EXPECT_NE(
      page.find("<a href=\"#failure-1\">contents differ after normalization: html: ../suite/Masters/a.html "
                "and 1 more</a>"),
      std::string::npos);
  EXPECT_EQ(occurrences(page, "2 failures with the same change"), 1U);
  // The group's diff is shown once, with its words marked.
  EXPECT_EQ(occurrences(page, "<ins>773,510</ins>"), 1U);
  // The group's accept command passes one `--accept-only` per master of the group, in suite order.
  EXPECT_NE(page.find("--accept --accept-only ../suite/Masters/a.html --accept-only ../suite/Masters/b.html"),
            std::string::npos);
  // Test c's command ends right at `</pre>`, so it holds only c's own master.
  EXPECT_NE(page.find("--accept --accept-only ../suite/Masters/c.html</pre>"), std::string::npos);
  // --accept would refuse a failure without a difference in contents: no command is offered.
  EXPECT_EQ(page.find("--accept-only ../suite/Masters/d.html"), std::string::npos);
  // The explanation for the failure without a command appears once, for d.
  EXPECT_EQ(occurrences(page, "--accept takes only a difference in contents or a new output."), 1U);
}

// The hostile string goes into the paths, both texts, the reason, a rule, the rule matches and a
// normalization warning. No raw markup from any of them may reach the page.
TEST(CliHtmlReport, EscapesEveryTextOfTheResults) {
  const std::string hostile = "<img src=x onerror=alert(1)>\"'&";
  mxcli::ResultRecord result = failure("../suite/" + hostile + ".html", hostile + "\n", "<script>\n");
  result.reason = hostile;
  result.review.rules.push_back({hostile, hostile, 1, 2, 3, 4});
  result.review.firstDifference = mxcli::FirstDifference{{12, 24}, {13, 1}};
  ReviewModel model =
      ReviewModel::merge({{"run.json", resultsOf({{"../suite/" + hostile + ".spec", {result}}})}});
  // The rule match and the warning are set on the merged model directly, so they reach the page
  // without passing through JSON.
  model.ruleMatches.add(hostile, hostile, hostile, 0);
  model.normalizationWarnings.push_back({hostile, hostile, hostile, hostile, {10, 9, 10, 9}});

  const std::string page = HtmlReport(model).page();

  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
  // The actual text "<script>" must be escaped too, not only the hostile string.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The escaped form turns <, >, ", ' and & into entities. At least 8 copies must appear across
  // the fields that carry it.
  EXPECT_GE(occurrences(page, "&lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;"), 8U);
  EXPECT_NE(page.find("master line 12:24, actual line 13:1"), std::string::npos);
  // Nothing in the page may load from elsewhere.
  EXPECT_NE(page.find("content=\"default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'\""),
            std::string::npos);
}

// Arguments made only of ordinary path characters stay bare. An empty argument becomes ''.
// Anything else is wrapped in single quotes, and each embedded quote becomes '\'' ; for example
// it's becomes 'it'\''s'.
TEST(CliHtmlReport, AcceptCommandsAreQuotedForAPosixShell) {
  const struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"../suite/Masters/a_1.html", "../suite/Masters/a_1.html"},
      {"", "''"},
      {"a b", "'a b'"},
      {"it's", "'it'\\''s'"},
      {"$(rm -rf ~)`x`;|&*", "'$(rm -rf ~)`x`;|&*'"},
      {"line\nbreak", "'line\nbreak'"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.argument);
    EXPECT_EQ(mxcli::shellQuoted(test.argument), test.quoted);
  }
}

// `markChangedWords` splits each line into marked and unmarked parts. `markedHtml` escapes every
// part and wraps the changed ones in the given tag.
TEST(CliWordDiff, MarksOnlyTheChangedWordsEscaped) {
  const struct {
    const char* master;
    const char* actual;
    const char* markedMaster;
    const char* markedActual;
  } cases[] = {
      {"<td>773,150</td>", "<td>773,510</td>", "&lt;td&gt;<del>773,150</del>&lt;/td&gt;",
       "&lt;td&gt;<ins>773,510</ins>&lt;/td&gt;"},
      {"a b c", "a x y c", "a <del>b</del> c", "a <ins>x y</ins> c"},
      {"same", "same", "same", "same"},
      {"", "new", "", "<ins>new</ins>"},
      {"total 3.14 & more", "total 2.71 & more", "total <del>3.14</del> &amp; more",
       "total <ins>2.71</ins> &amp; more"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.master);
    const mxcli::MarkedChange marked = mxcli::markChangedWords(test.master, test.actual);
    EXPECT_EQ(mxcli::markedHtml(marked.master, "del"), test.markedMaster);
    EXPECT_EQ(mxcli::markedHtml(marked.actual, "ins"), test.markedActual);
  }
}

// Each row's fields are the operation, master text, actual text, master line, actual line, and a
// count of skipped lines. Only Skipped rows use the count, here 5.
TEST(CliDiffTableHtml, ShowsEachKindOfRowAndWhatWasLeftOut) {
  using Op = mxcli::DiffRow::Op;
  mxcli::TextDiff diff;
  diff.unit = mxcli::DiffUnit::Lines;
  // 345 differences with 145 left out means 200 are shown. The reason string is printed after
  // "Left out:".
  diff.differences = 345;
  diff.omittedDifferences = 145;
  diff.omittedWhy = "the first 200 of 345 differences are shown";
  diff.rows = {{Op::Skipped, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 5},
               {Op::Same, "keep", "keep", 6, 6, 0},
               {Op::Removed, "<old>", std::nullopt, 7, std::nullopt, 0},
               {Op::Added, std::nullopt, "new", std::nullopt, 7, 0},
               {Op::Changed, "x 1", "x 2", 8, 8, 0}};

  // With false, the heading speaks of the texts as stored.
  const std::string html = mxcli::diffTableHtml(diff, false);

  for (const char* shown : {
           "345 differences between the texts as stored, by lines. Left out: the first 200 of 345 "
           "differences are shown.",
           "<tr class=\"skipped\"><td colspan=\"4\">5 unchanged lines</td></tr>",
           "<tr class=\"same\"><td class=\"num\">6</td><td>keep</td><td "
           "class=\"num\">6</td><td>keep</td></tr>",
           "<tr class=\"removed\"><td class=\"num\">7</td><td><del>&lt;old&gt;</del></td><td "
           "class=\"num\"></td>"
           "<td></td></tr>",
           "<tr class=\"added\"><td class=\"num\"></td><td></td><td "
           "class=\"num\">7</td><td><ins>new</ins></td></tr>",
           "<td>x <del>1</del></td><td class=\"num\">8</td><td>x <ins>2</ins></td>",
       }) {
    SCOPED_TRACE(shown);
    EXPECT_NE(html.find(shown), std::string::npos) << html;
  }
}

/// A picture of `width` x `height` grey pixels.
mxcli::RgbaImage greyImage(std::uint32_t width, std::uint32_t height) {
  // Pixels are four bytes each, in row order, so a 5 by 4 image has 80 bytes. The size_t cast
  // keeps width times height from being computed in 32 bits.
  mxcli::RgbaImage image{width, height, std::string()};
  for (std::size_t pixel = 0; pixel < std::size_t{width} * height; ++pixel)
    image.pixels += "\x80\x80\x80\xff";
  return image;
}

void paint(mxcli::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  // The byte offset is (y · width + x) · 4; in a 5-wide image the pixel (1, 2) starts at (2·5 +
  // 1)·4 = 44.
  image.pixels.replace((std::size_t{y} * image.width + x) * 4, 4, "\x10\x20\x30\xff");
}

// The painted pixels (1, 2) and (3, 1) give an inclusive box with left 1, right 3, top 1 and
// bottom 2.
TEST(CliPngDifference, CountsAndBoundsTheDifferingPixels) {
  mxcli::RgbaImage actual = greyImage(5, 4);
  paint(actual, 1, 2);
  paint(actual, 3, 1);
  const PngDifference difference =
      PngDifference::between(mxcli::encodePng(greyImage(5, 4)), mxcli::encodePng(actual));

  ASSERT_EQ(difference.outcome, PngDifference::Outcome::Compared) << difference.why;
  EXPECT_EQ(difference.differingPixels, 2U);
  ASSERT_TRUE(difference.box);
  EXPECT_EQ(difference.box->left, 1U);
  EXPECT_EQ(difference.box->top, 1U);
  EXPECT_EQ(difference.box->right, 3U);
  EXPECT_EQ(difference.box->bottom, 2U);
  std::string why;
  // The difference picture keeps the input size. Differing pixels take the marking colour checked
  // below, and an unchanged pixel such as (0, 0) does not.
  const std::optional<mxcli::RgbaImage> picture = mxcli::decodePng(difference.picture, why);
  ASSERT_TRUE(picture) << why;
  EXPECT_EQ(picture->width, 5U);
  EXPECT_EQ(picture->height, 4U);
  const auto pixelAt = [&](std::size_t x, std::size_t y) {
    return picture->pixels.substr((y * 5 + x) * 4, 4);
  };
  EXPECT_EQ(pixelAt(1, 2), std::string("\xff\x00\x00\xff", 4));
  EXPECT_EQ(pixelAt(3, 1), std::string("\xff\x00\x00\xff", 4));
  EXPECT_NE(pixelAt(0, 0), std::string("\xff\x00\x00\xff", 4));

  // Comparing an image with itself gives no differing pixels and no box.
  const PngDifference same = PngDifference::between(mxcli::encodePng(actual), mxcli::encodePng(actual));
  EXPECT_EQ(same.differingPixels, 0U);
  EXPECT_FALSE(same.box);
}

// Decode failures name the side that failed. Differing sizes are a separate outcome, and no case
// yields a difference picture.
TEST(CliPngDifference, SaysWhatCannotBeCompared) {
  const std::string png = mxcli::encodePng(greyImage(3, 3));
  const struct {
    const char* name;
    std::string master;
    std::string actual;
    PngDifference::Outcome outcome;
    const char* why;
  } cases[] = {
      {"sizes", png, mxcli::encodePng(greyImage(3, 4)), PngDifference::Outcome::DifferentSizes, ""},
      {"corrupt master", "not a picture", png, PngDifference::Outcome::Undecodable, "the master cannot"},
      {"truncated actual", png, png.substr(0, png.size() / 2), PngDifference::Outcome::Undecodable,
       "the actual output cannot"},
      {"empty actual", png, "", PngDifference::Outcome::Undecodable, "the actual output cannot"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const PngDifference difference = PngDifference::between(test.master, test.actual);
    EXPECT_EQ(difference.outcome, test.outcome);
    // `rfind(why, 0) == 0` tests that `why` is a prefix. The empty prefix of the sizes case
    // matches any text.
    EXPECT_EQ(difference.why.rfind(test.why, 0), 0U) << difference.why;
    EXPECT_TRUE(difference.picture.empty());
  }
  // Differing sizes still report both heights, here 3 for the master and 4 for the actual.
  const PngDifference sizes = PngDifference::between(png, mxcli::encodePng(greyImage(3, 4)));
  EXPECT_EQ(sizes.actualHeight, 4U);
  EXPECT_EQ(sizes.masterHeight, 3U);
}

TEST(CliHtmlReport, PngFailuresShowBothPicturesAndTheirDifference) {
  TempWorkspace workspace;
  mxcli::RgbaImage actual = greyImage(4, 3);
  paint(actual, 2, 1);
  // The chart differs in one of 4·3 = 12 pixels, at x 2, y 1. The broken pair cannot be decoded,
  // and gone.png is never written.
  workspace.writeFile("Masters/chart.png", mxcli::encodePng(greyImage(4, 3)));
  workspace.writeFile("out/chart.png", mxcli::encodePng(actual));
  workspace.writeFile("Masters/broken.png", "not a picture");
  workspace.writeFile("out/broken.png", "not a picture either");
  ReviewModel model;
  // The relative master and actual paths are read under `folder`, which is why the missing file is
  // reported with the workspace path in front.
  model.folder = workspace.path();
  const auto pngFailure = [](const std::string& name) {
    mxcli::ResultRecord failure;
    failure.format = "html-png";
    failure.kind = mxcli::ResultKind::ContentsDiffer;
    failure.master = "Masters/" + name;
    failure.actual = "out/" + name;
    return failure;
  };
  model.tests = {
      {"../suite/t.spec", {pngFailure("chart.png"), pngFailure("broken.png"), pngFailure("gone.png")}}};

  HtmlReport(model).write(workspace.path() + "/report");

  const std::string page = workspace.readFile("report/index.html");
  EXPECT_NE(page.find("1 of 12 pixels differ, within x 2&ndash;2, y 1&ndash;1"), std::string::npos) << page;
  // The pictures are named by the index of the failure, so the chart, as result 0, gets the 0-
  // names.
  for (const char* picture : {"0-master.png", "0-actual.png", "0-difference.png"}) {
    SCOPED_TRACE(picture);
    EXPECT_NE(page.find(std::string("<img src=\"pictures/") + picture + "\""), std::string::npos);
    EXPECT_TRUE(workspace.exists(std::string("report/pictures/") + picture));
  }
  // The master picture is copied into the report byte for byte.
  EXPECT_EQ(workspace.readFile("report/pictures/0-master.png"), workspace.readFile("Masters/chart.png"));
  EXPECT_NE(page.find("the master cannot be decoded"), std::string::npos);
  EXPECT_NE(page.find("cannot read " + workspace.path() + "/Masters/gone.png"), std::string::npos);
}

// A report is first rendered from a one-failure results file. Each refused call must then exit
// with status 2, print nothing on stdout and name the problem on stderr.
TEST(CliReportCommand, RendersResultsAndRefusesWhatCannotBeReadOrWritten) {
  TempWorkspace workspace;
  workspace.writeFile("run.json",
                      resultsOf({{"../suite/a.spec", {failure("../suite/Masters/a.html", "a\n", "b\n")}}}));
  // The empty file cannot be parsed as results, and it cannot hold a report folder beneath it.
  workspace.writeFile("file", "");
  fs::create_directories(workspace.path() + "/blocked/index.html");  // the page cannot replace a folder
  // Rendering a report needs no formats, so an empty catalogue is enough.
  const mxcli::FormatCatalogue none({});

  const CliRun rendered = runCli({"report", "html", "run.json"}, none);
  EXPECT_EQ(rendered.status, 0) << rendered.err;
  EXPECT_EQ(rendered.out, "HTML report written: html/index.html\n");
  EXPECT_NE(workspace.readFile("html/index.html").find("1 failure in 1 group"), std::string::npos);

  const struct {
    std::vector<std::string> arguments;
    const char* says;
  } refused[] = {
      {{"report", "html"}, "report needs a folder and at least one JSON results file"},
      {{"report", "html", "missing.json"},
       "cannot read the results 'missing.json': cannot read missing.json"},
      {{"report", "html", "file"}, "cannot read the results 'file': [json.exception"},
      {{"report", "file/html", "run.json"}, "cannot write the HTML report 'file/html': "},
      {{"report", "blocked", "run.json"},
       "cannot write the HTML report 'blocked': cannot write blocked/index.html"},
      {{"report", "--colour", "html", "run.json"}, "unknown option '--colour' of report"},
  };
  for (const auto& test : refused) {
    // The second argument is enough to tell the refused cases apart in a failure message.
    SCOPED_TRACE(test.arguments[1]);
    const CliRun run = runCli(test.arguments, none);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(test.says), std::string::npos) << run.err;
  }
}

// Runs the demo with both --report and --junit. Where the build has engines it checks the page,
// the accept command and the JUnit link, then writes to a blocked folder. The refusal of a file as
// --report folder is checked in every build.
TEST(CliVerifyReport, TheDemoRunWritesItsReportAndTheJUnitReportLinksToIt) {
  const char* executable = std::getenv("MXDIFF_EXE");
  ASSERT_NE(executable, nullptr);
  TempWorkspace workspace;
  const std::string report = workspace.path() + "/html";
  const std::vector<std::string> demo = {"verify",           "-C", kDemoRun,    "--python",
                                         "/usr/bin/python3", "-f", kDemoFormats};
  std::vector<std::string> arguments = demo;
  arguments.insert(arguments.end(),
                   {"--report", report, "--junit", workspace.path() + "/junit.xml", "../suite"});

  const Finished run = runExecutable(executable, arguments);

  const std::string formats = runExecutable(executable, {"formats"}).out;
  // This is the opposite test to the one that skips above: the content is checked only when the
  // format table lists engines.
  if (formats.find('\n') + 1 != formats.size()) {
    // Status 1 means the demo run found failures, which the page must show.
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string page = workspace.readFile("html/index.html");
    EXPECT_NE(page.find("<del>773,150</del>"), std::string::npos);
    EXPECT_NE(page.find("<ins>1,527,060</ins>"), std::string::npos);
    EXPECT_NE(page.find("master line 12:24, actual line 12:24"), std::string::npos);
    // Accepting writes no report: the accept command leaves out the options that write them.
    const std::regex command("<pre class=\"command\">([^<]*)</pre>");
    std::size_t commands = 0;
    for (auto match = std::sregex_iterator(page.begin(), page.end(), command);
         match != std::sregex_iterator(); ++match, ++commands) {
      EXPECT_EQ((*match)[1].str().find("--report"), std::string::npos) << (*match)[1];
      EXPECT_EQ((*match)[1].str().find("--junit"), std::string::npos) << (*match)[1];
    }
    // The demo page holds exactly one accept command.
    EXPECT_EQ(commands, 1U);
    // The JUnit file links the report's index page exactly once.
    EXPECT_EQ(occurrences(workspace.readFile("junit.xml"), "[[ATTACHMENT|" + report + "/index.html]]"), 1U);

    // A folder that takes files, but not the page: said, and the run fails to report.
    fs::create_directories(workspace.path() + "/blocked/index.html");
    arguments = demo;
    arguments.insert(arguments.end(), {"--report", workspace.path() + "/blocked", "../suite"});
    const Finished blocked = runExecutable(executable, arguments);
    // The blocked folder makes the run exit with status 2, not the 1 its failures alone give.
    EXPECT_EQ(blocked.status, 2);
    EXPECT_NE(blocked.err.find("mxdiff: cannot write the HTML report '" + workspace.path() + "/blocked': "),
              std::string::npos)
        << blocked.err;
  }

  workspace.writeFile("file", "");
  arguments = demo;
  arguments.insert(arguments.end(), {"--report", workspace.path() + "/file", "../suite"});
  // A plain file given as the --report folder is refused with its own message, whether or not the
  // build has engines.
  const Finished refused = runExecutable(executable, arguments);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("cannot write the --report folder '" + workspace.path() +
                             "/file': it is not a folder"),
            std::string::npos)
      << refused.err;
}

}  // namespace
