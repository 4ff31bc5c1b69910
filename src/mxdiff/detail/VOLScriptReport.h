#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>

class VOLTestCase;

/// The frames the harness writes around a script, 80 columns wide: the banner
/// at its start and the summary table at its end. How much they show depends
/// on the log level (see VOLTestHarness).
class VOLScriptReport {
 public:
  using TestCases = std::list<std::unique_ptr<VOLTestCase>>;

  /// The local time as the frames show it: asctime's text with its final
  /// newline replaced by a blank, 25 characters.
  static std::string timeStamp();

  /// The banner of a script started at `started`; `description` may be null.
  /// `logFileName` fills the log file line: std::nullopt leaves the line out,
  /// an empty name shows "None".
  static std::string banner(int logLevel, const char* description,
                            const std::optional<std::string>& logFileName, const std::string& started);

  /// Whether the script failed: a script error or a failed check anywhere.
  /// Warnings never fail a script.
  static bool failed(const TestCases& tests, const VOLTestCase& other);

  /// The summary of a script finished at `finished`: empty below level 1, the
  /// verdict line at level 1, the totals at level 2, and a row per test case
  /// (then the "Other" row of `other`) from level 3 on.
  static std::string summary(int logLevel, const TestCases& tests, const VOLTestCase& other,
                             const std::string& finished);
};
