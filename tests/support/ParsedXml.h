#pragma once

#include <memory>
#include <string>
#include <vector>

/// A text parsed back with Xerces-C as a standalone XML 1.0 document, to show
/// that a writer produced well-formed XML and what a reader gets out of it.
class ParsedXml {
 public:
  explicit ParsedXml(const std::string& text);
  ~ParsedXml();
  ParsedXml(const ParsedXml&) = delete;
  ParsedXml& operator=(const ParsedXml&) = delete;

  bool isWellFormed() const { return m_error.empty(); }
  /// The parser's message with line and column; empty for a well-formed text.
  const std::string& error() const { return m_error; }
  /// The text content (UTF-8) of every element named `tag`, in document order.
  std::vector<std::string> textsOf(const std::string& tag) const;
  /// The value (UTF-8) of `attribute` of every element named `tag` that has it.
  std::vector<std::string> attributesOf(const std::string& tag, const std::string& attribute) const;

 private:
  struct Parsed;
  std::unique_ptr<Parsed> m_parsed;
  std::string m_error;
};
