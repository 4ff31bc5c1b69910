#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

/// Deterministic UTF-8 texts for the differential tests of the cleansing:
/// report-like pages with every kind of volatile content that the predefined
/// patterns remove, variants that make naive matching slow or deep, and random
/// mixtures of the patterns' literals with line terminators, blanks, combining
/// marks and invalid bytes.
class ReportTextGenerator {
 public:
  /// How a page departs from a plain one.
  enum class Variant {
    PLAIN,
    SINGLE_LINE,           ///< no line breaks at all
    UNCLOSED_SCRIPTS,      ///< "<script" opened and never closed
    NEXT_WITHOUT_ID,       ///< next-anchors without their id attribute
    IMAGES_WITHOUT_V1,     ///< "<img src=" without "v1/"
    UNCLOSED_CHART_NAMES,  ///< ' name="chart' without a closing quote
    BLANK_RUNS,            ///< long runs of blanks before and after attributes
    MAIL_ENCODED,          ///< quoted-printable: "=3D" and soft line breaks
    ODD_LINE_ENDS,         ///< CR, vertical tab, form feed, NEL, LS and PS line ends
  };

  struct NamedText {
    std::string name;
    std::string text;
  };

  explicit ReportTextGenerator(unsigned seed);

  /// A page of about `size` bytes.
  std::string page(std::size_t size, Variant variant);
  /// Pages of about `size` bytes, one of each variant, named after it.
  static std::vector<NamedText> pages(std::size_t size, unsigned seed);
  /// A random mixture of about `size` bytes.
  std::string mixture(std::size_t size);

 private:
  std::size_t pick(std::size_t count);
  std::string number(int low, int high);
  std::string hex(std::size_t digits);
  std::string blanks(std::size_t most);
  std::string head();
  std::string table(Variant variant);
  std::string cell(std::size_t row, std::size_t column, Variant variant);
  std::string extras();

  std::mt19937 m_random;
};
