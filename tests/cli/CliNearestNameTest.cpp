// The name an unknown one was most likely meant for: one edit away for short
// names, two for long ones, case ignored, swapped neighbours as one edit, and
// nothing when no name is that close.
#include <gtest/gtest.h>

#include "cli/NearestName.h"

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

}  // namespace
