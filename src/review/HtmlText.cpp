/*
 * Turns text into markup that cannot break the page, and turns argument lists into command lines a
 * reader can paste into a shell. shownHtml applies jsonSafeText and then htmlEscape, so arbitrary
 * bytes first become readable text and are then escaped.
 */
#include "review/HtmlText.h"

#include "review/JsonText.h"

namespace mxcli {
namespace {

/// Characters that need no quotes in a POSIX shell.
bool isShellSafe(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         (character >= '0' && character <= '9') ||
         std::string_view("@%+=:,./_-").find(character) != std::string_view::npos;
}

}  // namespace

std::string htmlEscape(std::string_view text) {
  std::string html;
  html.reserve(text.size());
  for (const char byte : text) {
    switch (byte) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += byte;
    }
  }
  return html;
}

std::string shownHtml(std::string_view bytes) { return htmlEscape(jsonSafeText(bytes)); }

std::string shellQuoted(const std::string& argument) {
  // An empty argument is never left bare, because the shell would drop it; it comes out as ''.
  bool safe = !argument.empty();
  for (const char character : argument) safe = safe && isShellSafe(character);
  if (safe) return argument;
  std::string quoted = "'";
  for (const char character : argument) {
    if (character == '\'') {
      // A quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
      // 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += character;
    }
  }
  return quoted + "'";
}

std::string shellCommand(const std::vector<std::string>& arguments) {
  std::string command;
  for (const std::string& argument : arguments)
    command += (command.empty() ? "" : " ") + shellQuoted(argument);
  return command;
}

}  // namespace mxcli
