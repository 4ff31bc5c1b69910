/*
 * Tests the structural JSON comparison, which parses master and actual, walks both trees and gives
 * a verdict of Equal, Different or Unreadable, with a reason naming the first differing JSON
 * Pointer. A table of cases drives one test: settings can redact pointers (with "*" for any one
 * step and "**" for any depth) or round numbers to significant digits. Further tests check a
 * deeply nested pair near the depth limit and the refusal of malformed redaction pointers, both by
 * checkRedaction and by the constructor throwing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"

namespace {

using Kind = MxDiffComparisonVerdict::Kind;

// Builds settings that only redact the given pointers, leaving every other setting at its default.
MxDiffJsonSettings redacting(std::vector<std::string> pointers) {
  MxDiffJsonSettings settings;
  settings.redactions = std::move(pointers);
  return settings;
}

MxDiffJsonSettings digits(int significant) {
  MxDiffJsonSettings settings;
  settings.significantDigits = significant;
  return settings;
}

struct JsonCase {
  const char* name;
  std::string master;
  std::string actual;
  MxDiffJsonSettings settings;
  Kind kind;
  std::string reason;  ///< ending in ": ", only its start: the parser's words follow
};

const char* const kRows = R"({"meta":{"generated":"2024-05-01T10:00:00Z","count":2},
  "rows":[{"id":"a1","amount":773150,"timestamp":1},{"id":"b2","amount":12.5,"timestamp":2}]})";

// levels opening brackets followed by as many closing ones, so deep(2) is "[[]]", one array nested
// in another.
std::string deep(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Key order and layout never matter, but array order does. Keys are visited in sorted order, so
// the first difference reported is the smallest key, and the rest are only counted, as in "(and 2
// more differences)". In a pointer "/" inside a key becomes "~1" and "~" becomes "~0". A redacted
// value compares equal only when present on both sides. The expected depth message shows that
// kMaxDepth + 1 opening brackets are refused at byte 10001, and brackets inside a string never
// count towards the depth.
std::vector<JsonCase> jsonCases() {
  return {
      {"same text", kRows, kRows, {}, Kind::Equal, ""},
      {"keys in another order, other layout",
       R"({"a":1,"b":[true,null]})",
       "{ \"b\" : [ true , null ] ,\n \"a\" : 1 }",
       {},
       Kind::Equal,
       ""},
      {"integer and float of one value", R"({"n":2})", R"({"n":2.0})", {}, Kind::Equal, ""},
      {"a number changed",
       R"({"rows":[0,1,2,{"amount":773150}]})",
       R"({"rows":[0,1,2,{"amount":773510}]})",
       {},
       Kind::Different,
       "/rows/3/amount: 773150 vs 773510"},
      {"within 3 significant digits", R"({"x":1523.4})", R"({"x":1524.3})", digits(3), Kind::Equal, ""},
      {"beyond 3 significant digits", R"({"x":1523.4})", R"({"x":1524.9})", digits(3), Kind::Different,
       "/x: 1523.4 vs 1524.9"},
      {"a string differs in case",
       R"({"s":"North"})",
       R"({"s":"north"})",
       {},
       Kind::Different,
       "/s: \"North\" vs \"north\""},
      {"a number became a string", R"({"n":1})", R"({"n":"1"})", {}, Kind::Different, "/n: 1 vs \"1\""},
      {"a key is missing", R"({"a":1,"b":2})", R"({"a":1})", {}, Kind::Different, "/b: 2 vs (missing)"},
      {"a key was added",
       R"({"a":1})",
       R"({"a":1,"c":{"d":1}})",
       {},
       Kind::Different,
       "/c: (missing) vs an object of 1 key"},
      {"arrays compare in order",
       "[1,2]",
       "[2,1]",
       {},
       Kind::Different,
       "/0: 1 vs 2 (and 1 more difference)"},
      {"an array is longer",
       "[1]",
       "[1,2,3]",
       {},
       Kind::Different,
       "/1: (missing) vs 2 (and 1 more difference)"},
      {"keys with / and ~ are escaped",
       R"({"a/b":{"c~d":1}})",
       R"({"a/b":{"c~d":2}})",
       {},
       Kind::Different,
       "/a~1b/c~0d: 1 vs 2"},
      {"whole documents of other types",
       "1",
       "[1]",
       {},
       Kind::Different,
       "(the whole document): 1 vs an array of 1 value"},
      {"the first difference in key order, the others counted",
       R"({"b":1,"a":1,"c":1})",
       R"({"c":2,"b":2,"a":2})",
       {},
       Kind::Different,
       "/a: 1 vs 2 (and 2 more differences)"},
      {"redacted by pointer", kRows, R"({"meta":{"generated":"2025-01-01T00:00:00Z","count":2},
  "rows":[{"id":"a1","amount":773150,"timestamp":1},{"id":"b2","amount":12.5,"timestamp":2}]})",
       redacting({"/meta/generated"}), Kind::Equal, ""},
      {"redacted with * for every row", R"({"rows":[{"id":"a","v":1},{"id":"b","v":2}]})",
       R"({"rows":[{"id":"x","v":1},{"id":"y","v":2}]})", redacting({"/rows/*/id"}), Kind::Equal, ""},
      {"redacted with ** at any depth", R"({"timestamp":1,"a":{"b":[{"timestamp":2}]}})",
       R"({"timestamp":9,"a":{"b":[{"timestamp":8}]}})", redacting({"**/timestamp"}), Kind::Equal, ""},
      {"a redaction leaves the rest compared", R"({"rows":[{"id":"a","v":1}]})",
       R"({"rows":[{"id":"x","v":2}]})", redacting({"/rows/*/id"}), Kind::Different, "/rows/0/v: 1 vs 2"},
      {"a redacted key present on one side only", R"({"meta":{"generated":"x"}})", R"({"meta":{}})",
       redacting({"/meta/generated"}), Kind::Different, "/meta/generated: \"(redacted)\" vs (missing)"},
      {"a redaction of the whole document", "[1]", "{}", redacting({""}), Kind::Equal, ""},
      {"master does not parse",
       "{\"a\":",
       "{}",
       {},
       Kind::Unreadable,
       "the master is not JSON: parse error at line 1, column 6: "},
      {"actual does not parse",
       "{}",
       "{}\n{",
       {},
       Kind::Unreadable,
       "the actual output is not JSON: parse error at line 2, column 1: "},
      {"actual is empty", "{}", "", {}, Kind::Unreadable, "the actual output is not JSON: "},
      {"invalid UTF-8 in a string",
       "[\"a\"]",
       "[\"\xff\"]",
       {},
       Kind::Unreadable,
       "the actual output is not JSON: "},
      {"nesting at the limit",
       deep(MxDiffJsonComparison::kMaxDepth),
       deep(MxDiffJsonComparison::kMaxDepth),
       {},
       Kind::Equal,
       ""},
      {"nesting one beyond the limit",
       deep(MxDiffJsonComparison::kMaxDepth + 1),
       "[]",
       {},
       Kind::Unreadable,
       "the master is not JSON: it nests arrays and objects deeper than 10000 levels (at byte 10001)"},
      {"brackets inside strings do not nest",
       "[\"" + std::string(20000, '[') + "\"]",
       "[\"" + std::string(20000, '[') + "\"]",
       {},
       Kind::Equal,
       ""},
  };
}

TEST(JsonComparisonTest, EachCaseGivesItsVerdictAndReason) {
  for (const JsonCase& row : jsonCases()) {
    SCOPED_TRACE(row.name);
    const MxDiffComparisonVerdict verdict =
        MxDiffJsonComparison(row.settings)
            .compare(row.master.data(), row.master.size(), row.actual.data(), row.actual.size());
    EXPECT_EQ(verdict.kind, row.kind);
    // A reason ending in ": " is matched only as a prefix, since the parser's own words follow it;
    // rfind(x, 0) == 0 is a starts-with test. Any other reason must match in full, including the
    // empty one.
    if (row.reason.size() >= 2 && row.reason.compare(row.reason.size() - 2, 2, ": ") == 0) {
      EXPECT_EQ(verdict.reason.rfind(row.reason, 0), 0u) << verdict.reason;
    } else {
      EXPECT_EQ(verdict.reason, row.reason);
    }
  }
}

// 9999 levels stays under the depth limit, and the differing pointer runs through index 0 at every
// level, hence the "/0/0/0/" start.
TEST(JsonComparisonTest, DeepDocumentsDifferWithoutExhaustingTheStack) {
  const std::string master = std::string(9999, '[') + "1" + std::string(9999, ']');
  const std::string actual = std::string(9999, '[') + "2" + std::string(9999, ']');
  const MxDiffComparisonVerdict verdict =
      MxDiffJsonComparison().compare(master.data(), master.size(), actual.data(), actual.size());
  EXPECT_EQ(verdict.kind, Kind::Different);
  EXPECT_EQ(verdict.reason.rfind("/0/0/0/", 0), 0u);
}

// checkRedaction returns the reason a pointer is refused, and the constructor throws
// KELAssertError for the same pointers. The character count is 1-based: in "/a~2b" and "/a~" the
// "~" is character 3.
TEST(JsonComparisonTest, RefusesRedactionsThatAreNotPointers) {
  struct Refused {
    const char* pointer;
    const char* why;
  };
  for (const Refused& row :
       {Refused{"meta/generated", "a JSON Pointer starts with \"/\" (or \"**\" for any depth)"},
        Refused{"/a~2b", "\"~\" must be followed by 0 (for \"~\") or 1 (for \"/\"), at character 3"},
        Refused{"/a~", "\"~\" must be followed by 0 (for \"~\") or 1 (for \"/\"), at character 3"}}) {
    SCOPED_TRACE(row.pointer);
    EXPECT_EQ(MxDiffJsonComparison::checkRedaction(row.pointer), row.why);
    EXPECT_THROW(MxDiffJsonComparison{redacting({row.pointer})}, KELAssertError);
  }
  // Each of these gives an empty reason: "" redacts the whole document, "**" may start a pointer
  // in place of "/", and "~0" and "~1" are the only valid escapes.
  for (const char* accepted : {"", "/", "**", "**/id", "/rows/*/id", "/a~0b~1c"})
    EXPECT_EQ(MxDiffJsonComparison::checkRedaction(accepted), "") << accepted;
}

}  // namespace
