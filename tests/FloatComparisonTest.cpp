/*
 * Exercises MxDiffFloatComparison, which compares two texts by the numbers in them rather than by
 * their characters. The nth number of the master is checked against the nth number of the actual
 * text, within a tolerance of 10^(e - N): e is the master number's decimal exponent and N the
 * significant digits. Results are read back three ways: the class name a RecordingListener
 * records, the reason an MxDiffResultFail carries, and the string whyDifferent returns. Table rows
 * cover the tolerance rule and the number grammar; the other tests cover construction limits,
 * positions in reasons, untouched inputs, overflow and null input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "mxdiff/mxdiff.h"
#include "support/RecordingListener.h"
#include "support/SampleResults.h"

namespace {

/// The result class of comparing the two texts ("Pass", "Fail" or "FailDiff").
std::string compareTexts(const char* master, const char* actual) {
  MxDiffFloatComparison comparison;
  const std::unique_ptr<MxDiffResult> result = comparison.performStringDiff("m.txt", "a.txt", master, actual);
  RecordingListener listener;
  result->notifyListener(listener);
  EXPECT_EQ(listener.calls.size(), 1u);
  const std::string& call = listener.calls.front();
  EXPECT_EQ(call.substr(call.find(':')), ":a.txt");
  // The listener records a call as class and actual name joined by ':', so "Fail:a.txt" returns
  // "Fail"; the check above makes a second call or a changed name fail the row as well.
  return call.substr(0, call.find(':'));
}

// One table row: name becomes the test-name suffix through rowName, and expected is the class
// compareTexts must return for master against actual.
struct Row {
  const char* name;
  const char* master;
  const char* actual;
  const char* expected;
};

// gtest calls this to print a Row in failure messages and listings instead of dumping the struct's
// bytes.
void PrintTo(const Row& row, std::ostream* out) {
  *out << '"' << row.master << "\" against \"" << row.actual << "\": " << row.expected;
}

// The tolerance is 10^(e-14) where e is the decimal exponent of the master.
const Row kToleranceRows[] = {
    {"OneWithinTolerance", "a=1.0", "b=1.000000000000005", "Pass"},
    {"OneBeyondTolerance", "a=1.0", "b=1.00000000000002", "Fail"},
    {"HundredWithinTolerance", "100", "100.0000000000005", "Pass"},
    {"HundredBeyondTolerance", "100", "100.000000000002", "Fail"},
    {"ZeroAgainstTinyValue", "0", "1e-15", "Pass"},
    {"ZeroAgainstSmallValue", "0", "1e-13", "Fail"},
    {"TinyMasterAgainstZero", "1e-15", "0", "Fail"},  // the master alone sets the tolerance
    {"HalfBeyondTolerance", "0.5", "0.500000000000002", "Fail"},
    {"HalfWithinTolerance", "0.5", "0.5000000000000009", "Pass"},
    {"NegativeWithinTolerance", "-1.0", "-1.000000000000005", "Pass"},
    {"SignDiffers", "-1", "1", "Fail"},
    {"NegativeZeroIsZero", "-0", "0", "Pass"},
    {"MoreNumbersInMaster", "x 1 2", "y 1", "FailDiff"},
    {"MoreNumbersInActual", "1", "1 2", "FailDiff"},
    {"ValueDiffersBeforeCountDoes", "1 2", "1 3 4", "Fail"},
    {"NoNumbersAtAll", "abc", "something else", "Pass"},
    {"EmptyTexts", "", "", "Pass"},
    {"TextBetweenNumbersIgnored", "total: 3.5 items, 2 left", "sum=3.5;rest=2", "Pass"},
    {"ExponentAgainstPlain", "1e5", "100000", "Pass"},
    {"NegativeExponent", "1.5E-3", "0.0015", "Pass"},
    {"LeadingZeros", "007", "7", "Pass"},
    {"DateSignsBelongToNumbers", "2010-05-06", "2010/05/06", "Fail"},
    {"SameDateWithSigns", "2010-05-06", "2010 -5 -6", "Pass"},
};

// Mantissas: 5, "5." with its point, .5, -5.25, +.5; a lone point, a lone sign
// and a sign before a point are no numbers. An exponent marker without digits
// belongs to the number and reads as the value before it.
const Row kGrammarRows[] = {
    {"TrailingPoint", "5.", "5", "Pass"},
    {"LeadingPoint", ".5", "0.5", "Pass"},
    {"SignedLeadingPoint", "+.5", "0.5", "Pass"},
    {"SignedFraction", "-5.25", "x-5.25x", "Pass"},
    {"LonePointSignAndSignedPoint", ". + - +. -.", "", "Pass"},
    {"TwoPointsSplitANumber", "1.2.3", "1.2 .3", "Pass"},
    {"DanglingExponentReadsAsItsMantissa", "5e", "5", "Pass"},
    {"DanglingSignedExponentReadsAsItsMantissa", "5e-", "5", "Pass"},
    {"DanglingExponentIsNotZero", "5e", "0", "Fail"},
    {"DanglingExponentSwallowsItsSign", "5e+x", "5 x", "Pass"},
    {"DanglingExponentBeforeAPoint", "5e-.5", "5 .5", "Pass"},
    {"DanglingExponentIsNoExponent", "5e+x", "5e+7", "Fail"},
    {"ExponentAfterTrailingPoint", "5.e3", "5000", "Pass"},
    {"SpaceEndsANumber", "5e 3", "5 3", "Pass"},
};

class FloatComparisonTable : public ::testing::TestWithParam<Row> {};

TEST_P(FloatComparisonTable, GivesTheExpectedResult) {
  EXPECT_EQ(compareTexts(GetParam().master, GetParam().actual), GetParam().expected)
      << "master \"" << GetParam().master << "\", actual \"" << GetParam().actual << "\"";
}

// gtest uses this as the test-name suffix, so row names must be unique within a table and hold
// only letters, digits and underscores.
std::string rowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// Master 1.0 has exponent 0, so the tolerance is 1e-14: 1.000000000000005 (off by 5e-15) passes
// and 1.00000000000002 (off by 2e-14) fails. Master 0.5 has exponent -1 and tolerance 1e-15, so
// 9e-16 passes and 2e-15 fails. Unequal counts give FailDiff unless a value pair fails first.
INSTANTIATE_TEST_SUITE_P(Tolerance, FloatComparisonTable, ::testing::ValuesIn(kToleranceRows), rowName);
// "1.2.3" reads as 1.2 then .3, like "1.2 .3". "5e+x" reads as the single number 5 with "e+"
// swallowed, so it equals "5 x" but not "5e+7".
INSTANTIATE_TEST_SUITE_P(Grammar, FloatComparisonTable, ::testing::ValuesIn(kGrammarRows), rowName);

// At 1 digit the master 100 (e = 2) allows 10, so 110 passes, since a difference equal to the
// tolerance is accepted, while 111 fails. At 6 digits 1.234567 allows 1e-6 and the offset 2e-7
// passes; at 8 digits it allows 1e-8 and fails.
TEST(FloatComparison, TheSignificantDigitsGivenSetTheTolerance) {
  const struct {
    int digits;
    const char* master;
    const char* actual;
    bool passes;
  } rows[] = {
      {6, "1.234567", "1.2345672", true},
      {8, "1.234567", "1.2345672", false},
      {1, "100", "110", true},
      {1, "100", "111", false},
      {14, "1.0", "1.000000000000005", true},
      {14, "1.0", "1.00000000000002", false},
      {17, "1.0", "1.0", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.digits) + " digits: " + row.master + " against " + row.actual);
    MxDiffFloatComparison comparison(row.digits);
    EXPECT_EQ(comparison.getSignificantDigits(), row.digits);
    EXPECT_EQ(comparison.performStringDiff("m", "a", row.master, row.actual)->isPassed(), row.passes);
  }
  // compareTexts relies on this default giving the tables their tolerance of 10^(e - 14).
  EXPECT_EQ(MxDiffFloatComparison().getSignificantDigits(), MxDiffFloatComparison::kDefaultSignificantDigits);
  // Valid counts run from 1 to kMostSignificantDigits; zero, negatives and one past the top must
  // throw.
  for (const int outOfRange : {0, -1, MxDiffFloatComparison::kMostSignificantDigits + 1}) {
    SCOPED_TRACE(outOfRange);
    // Braces are needed: with parentheses the statement would declare a default-constructed
    // variable named outOfRange, and nothing would throw.
    EXPECT_THROW(MxDiffFloatComparison{outOfRange}, KELAssertError);
  }
}

/// The reason a failure gives; empty for a pass.
std::string reasonOf(const MxDiffResult& result) {
  // The FailDiff rows below also expect a reason, so their results must be reachable as
  // MxDiffResultFail too; any other result gives the empty string a pass expects.
  const auto* failure = dynamic_cast<const MxDiffResultFail*>(&result);
  return failure ? failure->getReason() : std::string();
}

// A failure names the first pair of numbers beyond the tolerance, where each
// starts (columns in characters) and the tolerance, or says that the counts differ.
TEST(FloatComparison, AFailureSaysWhichNumbersDifferWhereAndByHowMuch) {
  // Positions are 1-based line:column. In "total\n  1523.4 EUR\n" the number starts after two
  // spaces, at 2:3. Columns count characters: the six bytes before "5" in the third row form four
  // characters, giving column 5. "2010-05-06" yields "-05" at column 5, "2010/05/06" yields "05"
  // at column 6. Numbers are quoted as written ("2.50"), long ones cut to 24 characters and "...".
  const struct {
    const char* name;
    int digits;
    const char* master;
    const char* actual;
    const char* result;
    const char* reason;
  } rows[] = {
      {"pass", 14, "a 1", "b 1.0", "Pass", ""},
      {"first pair, second line", 3, "total\n  1523.4 EUR\n", "total\n1524.9", "Fail",
       "number 1, master line 2:3, actual line 2:1: 1523.4 vs 1524.9 differ by 1.5, more than the tolerance "
       "1 "
       "at 3 significant digits"},
      {"second pair", 14, "x=1 y=2.5", "x=1 y=2.6", "Fail",
       "number 2, master line 1:7, actual line 1:7: 2.5 vs 2.6 differ by 0.1, more than the tolerance 1e-14 "
       "at "
       "14 significant digits"},
      {"columns count characters", 14, "\xc3\xa9t\xc3\xa9 5", "\xc3\xa9t\xc3\xa9 6", "Fail",
       "number 1, master line 1:5, actual line 1:5: 5 vs 6 differ by 1, more than the tolerance 1e-14 at 14 "
       "significant digits"},
      {"a sign belongs to its number", 14, "2010-05-06", "2010/05/06", "Fail",
       "number 2, master line 1:5, actual line 1:6: -05 vs 05 differ by 10, more than the tolerance 1e-14 at "
       "14 significant digits"},
      {"a long number shown by its start", 14, "1000000000000000000000000000000",
       "2000000000000000000000000000000", "Fail",
       "number 1, master line 1:1, actual line 1:1: 100000000000000000000000... vs "
       "200000000000000000000000... "
       "differ by 1e+30, more than the tolerance 1e+16 at 14 significant digits"},
      {"more numbers in the master", 14, "x 1 2 3", "y 1", "FailDiff",
       "master has 3 numbers, actual 1: master's number 2, 2 at line 1:5, has no counterpart"},
      {"more numbers in the actual output", 14, "1", "1\n 2.50", "FailDiff",
       "master has 1 number, actual 2: actual's number 2, 2.50 at line 2:2, has no counterpart"},
      {"no number in the master", 14, "none", "7 items", "FailDiff",
       "master has 0 numbers, actual 1: actual's number 1, 7 at line 1:1, has no counterpart"},
      {"a value differs before the count does", 14, "1 2", "1 3 4", "Fail",
       "number 2, master line 1:3, actual line 1:3: 2 vs 3 differ by 1, more than the tolerance 1e-14 at 14 "
       "significant digits"},
  };
  // The const whyDifferent and a performStringDiff on a fresh object must agree on the reason, and
  // the listener must see exactly one call naming "a".
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const MxDiffFloatComparison comparison(row.digits);
    EXPECT_EQ(comparison.whyDifferent(row.master, row.actual), row.reason);
    MxDiffFloatComparison performing(row.digits);
    const std::unique_ptr<MxDiffResult> result =
        performing.performStringDiff("m", "a", row.master, row.actual);
    RecordingListener listener;
    result->notifyListener(listener);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{std::string(row.result) + ":a"}));
    EXPECT_EQ(reasonOf(*result), row.reason);
  }
}

// What `significant-digits = N` accepts: a number may lie at most 10^(e - N)
// from the master, e being the master's decimal exponent. So 1523.4 and
// 1524.9 differ at 3 digits, though both start with 152.
TEST(FloatComparison, TheSignificantDigitsAcceptWhatTheRuleAllows) {
  // 0.015234 has e = -2, so at 3 digits the tolerance is 1e-05: 0.015243 (off by 9e-6) is accepted
  // and 0.01525 (off by 1.6e-5) refused. The tolerance is matched as the reason spells it.
  const struct {
    int digits;
    const char* master;
    const char* tolerance;
    const char* accepted;
    const char* refused;
  } rows[] = {
      {3, "1523.4", "1", "1524.3", "1524.9"},
      {3, "0.015234", "1e-05", "0.015243", "0.01525"},
      {4, "1523.4", "0.1", "1523.45", "1523.6"},
      {6, "1523.4", "0.001", "1523.4009", "1523.402"},
      {14, "1523.4", "1e-11", "1523.400000000005", "1523.40000000002"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.digits) + " digits of " + row.master);
    const MxDiffFloatComparison comparison(row.digits);
    EXPECT_EQ(comparison.whyDifferent(row.master, row.accepted), "");
    const std::string refusal = comparison.whyDifferent(row.master, row.refused);
    EXPECT_NE(refusal.find(", more than the tolerance " + std::string(row.tolerance) + " at " +
                           std::to_string(row.digits) + " significant digits"),
              std::string::npos)
        << refusal;
  }
}

TEST(FloatComparison, ResultCarriesBothNames) {
  MxDiffFloatComparison comparison;
  const std::unique_ptr<MxDiffResult> result =
      comparison.performStringDiff("Masters/n.txt", "out/n.txt", "1 2", "1 2");
  EXPECT_TRUE(result->isPassed());
  EXPECT_EQ(result->getMasterName(), "Masters/n.txt");
  EXPECT_EQ(result->getActualName(), "out/n.txt");
}

// Every ordered pair of the three texts, each also against itself, runs on writable copies, and
// both buffers must keep every character.
TEST(FloatComparison, TextsAreUnchangedAfterwards) {
  const char* const texts[] = {"a 1.5e-3 b -2 c 5e-", "a 0.0015 b -2 c 5 7", "x 9"};
  for (const char* master : texts) {
    for (const char* actual : texts) {
      SCOPED_TRACE(std::string(master) + " / " + actual);
      const std::unique_ptr<char[]> masterCopy = copyText(master);
      const std::unique_ptr<char[]> actualCopy = copyText(actual);
      MxDiffFloatComparison comparison;
      comparison.performStringDiff("m", "a", masterCopy.get(), actualCopy.get());
      EXPECT_STREQ(masterCopy.get(), master);
      EXPECT_STREQ(actualCopy.get(), actual);
    }
  }
}

// Each text lies in an array of its exact size: a read past the terminator is
// caught by the sanitizer build.
TEST(FloatComparison, TextsEndingInsideANumberAreReadUpToTheirTerminatorOnly) {
  // Each ending leaves the number grammar in a different state: after digits, a point, an exponent
  // marker or its sign, a full exponent, a lone sign or point, a sign before a point, or plain
  // text. Identical texts must still pass.
  const char* const endings[] = {"1", "1.", "1e", "1e-", "1e+5", "-", ".", "+.", "x"};
  for (const char* ending : endings) {
    SCOPED_TRACE(ending);
    const std::unique_ptr<char[]> master = copyText(ending);
    const std::unique_ptr<char[]> actual = copyText(ending);
    MxDiffFloatComparison comparison;
    EXPECT_TRUE(comparison.performStringDiff("m", "a", master.get(), actual.get())->isPassed());
  }
}

// Each master chunk "i.25;-+.;" gives one number, since "-" and "+." are none, and each actual
// chunk gives i.2500000000000001. Offsets near 1e-16 stay inside even the smallest tolerance,
// 1e-15 for 0.25.
TEST(FloatComparison, ComparesLongTextsNumberByNumber) {
  std::string master;
  std::string actual;
  for (int i = 0; i < 20000; ++i) {
    master += std::to_string(i) + ".25;-+.;";
    actual += " " + std::to_string(i) + ".2500000000000001 -. ";
  }
  EXPECT_EQ(compareTexts(master.c_str(), actual.c_str()), "Pass");
  // The chunks end in a space, so the appended "1" is a 20001st number and the counts differ.
  actual += "1";
  EXPECT_EQ(compareTexts(master.c_str(), actual.c_str()), "FailDiff");
}

// Values past the double range compare equal when they share a sign and differ across signs;
// 1e-999 compares equal to 0.
TEST(FloatComparison, OutOfRangeValuesOfOneSignCompareEqual) {
  EXPECT_EQ(compareTexts("1e999", "2e999"), "Pass");
  EXPECT_EQ(compareTexts("1e999", "-1e999"), "Fail");
  EXPECT_EQ(compareTexts("1e-999", "0"), "Pass");
}

// Either text being null must raise KELAssertError carrying the assertion's text; a call that
// returns instead reaches ADD_FAILURE.
TEST(FloatComparison, NullTextIsAPreconditionError) {
  MxDiffFloatComparison comparison;
  for (const auto& texts : {std::make_pair<const char*, const char*>(nullptr, "1"),
                            std::make_pair<const char*, const char*>("1", nullptr)}) {
    try {
      comparison.performStringDiff("m", "a", texts.first, texts.second);
      ADD_FAILURE() << "no assertion";
    } catch (const KELAssertError& error) {
      EXPECT_STREQ(error.what(), "KEL_ASSERT(master && actual);");
    }
  }
}

}  // namespace
