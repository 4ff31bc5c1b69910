/*
 * Escapes each appended text or result bytes before it joins the page's markup.
 */
#include "review/HtmlPage.h"

#include "review/HtmlText.h"

namespace mxcli {

void HtmlPage::text(std::string_view text) { m_html += htmlEscape(text); }

void HtmlPage::bytes(std::string_view bytes) { m_html += shownHtml(bytes); }

}  // namespace mxcli
