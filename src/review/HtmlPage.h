#pragma once

#include <string>
#include <string_view>

namespace mxcli {

/// An HTML page built by appending: markup as it is, texts escaped.
class HtmlPage {
 public:
  /// Appends `markup` as it is.
  void add(std::string_view markup) { m_html += markup; }
  /// Appends `text` escaped for HTML.
  void text(std::string_view text);
  /// Appends bytes of the results as the report shows them (see shownHtml).
  void bytes(std::string_view bytes);
  /// The page so far, handed over.
  std::string take() { return std::move(m_html); }

 private:
  std::string m_html;
};

}  // namespace mxcli
