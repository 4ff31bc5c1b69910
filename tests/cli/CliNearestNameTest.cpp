// The name an unknown one was most likely meant for: one edit away for short
// names, two for long ones, case ignored, swapped neighbours as one edit, and
// nothing when no name is that close. The path a pattern that matches none
// was most likely meant for.
#include <gtest/gtest.h>

#include "cli/base/NearestName.h"

namespace {

TEST(CliNearestName, SuggestsOnlyCloseNames) {
  const std::vector<std::string> names = {"html", "html-png", "mht", "csv", "pdf", "xlsx", "layout-data"};
  const struct {
    const char* typed;
    std::optional<std::string> expected;
  } rows[] = {
      {"htlm", "html"},               // neighbours swapped
      {"HTML5", "html"},              // a letter too many, in another case
      {"htm", "html"},                // a letter left out; html is listed before mht
      {"cvs", "csv"},                 //
      {"xslx", "xlsx"},               //
      {"pfd", "pdf"},                 //
      {"layuot-dta", "layout-data"},  // two edits in a long name
      {"html-jpg", "html-png"},       // two edits in a long name
      {"hmtl-jpg", std::nullopt},     // three
      {"pdfx2", std::nullopt},        //
      {"layout", std::nullopt},       // a prefix far shorter than the name
      {"word", std::nullopt},         //
      {"", std::nullopt},             //
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(mxcli::nearestName(row.typed, names), row.expected);
  }
  EXPECT_EQ(mxcli::nearestName("pdf", {}), std::nullopt);
}

TEST(CliNearestName, SuggestsThePathAPatternComesNearestToMatching) {
  const std::vector<std::string> paths = {"../suite/finance/Budget.spec", "../suite/hr/Staff.spec",
                                          "../suite/reports/Summary.spec",
                                          "../suite/reports/Summary_p2.spec"};
  const struct {
    const char* pattern;
    std::optional<std::string> expected;
  } rows[] = {
      {"reports/*", "../suite/reports/Summary.spec"},        // a folder missing at the start
      {"*/reports", "../suite/reports/Summary.spec"},        // a "*" missing at the end
      {"*/finanse/*", "../suite/finance/Budget.spec"},       // a letter changed
      {"*/hr/Staf.spec", "../suite/hr/Staff.spec"},          // a letter left out
      {"*Summary_p2*", "../suite/reports/Summary_p2.spec"},  // matches: the nearest is the one it matches
      {"*/Reports/*", "../suite/reports/Summary.spec"},      // case counts as an edit, the nearest still wins
      {"*", "../suite/finance/Budget.spec"},                 // the first of those equally near
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pattern);
    EXPECT_EQ(mxcli::nearestMatch(row.pattern, paths), row.expected);
  }
  EXPECT_EQ(mxcli::nearestMatch("*", {}), std::nullopt);
}

}  // namespace
