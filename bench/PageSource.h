#pragma once

#include <string>
#include <vector>

/// Writes the benchmark's pages: with the repository's ReportTextGenerator, or
/// with the Python generators of a shared folder when one is named.
class PageSource {
 public:
  /// `sharedDir` empty: the repository's generator.
  explicit PageSource(std::string sharedDir);

  /// The adversarial cases that writeAdversarial can make, "baseline" first.
  std::vector<std::string> adversarialCases() const;

  /// A report of about `sizeMb` megabytes as `master` and as `actual` (the
  /// shared generator varies the volatile content between the two, the
  /// repository's writes the same page twice); files that exist are kept.
  void writeReportPair(double sizeMb, const std::string& master, const std::string& actual) const;
  /// The page of `adversarialCase` of about `sizeMb` megabytes; a file that exists is kept.
  void writeAdversarial(const std::string& adversarialCase, double sizeMb, const std::string& page) const;

 private:
  void runGenerator(std::vector<std::string> arguments) const;

  std::string m_sharedDir;
};
