/*
 * Builds the HTML for a failed PNG comparison. PicturesHtml reads the master and actual files
 * through RunFiles and compares them with PngDifference. It writes a caption saying how they
 * differ, then adds a figure for each picture and hands its bytes to the PictureWriter under names
 * built from one prefix. A read that throws ends the section with an error paragraph instead of
 * pictures. writePictures makes a fresh PicturesHtml for each result.
 */
#include "review/HtmlPictures.h"

#include <cstdint>
#include <optional>
#include <string>

#include "review/HtmlText.h"
#include "review/PngDifference.h"

namespace mxcli {
namespace {

class PicturesHtml {
 public:
  PicturesHtml(HtmlPage& page, const RunFiles& files, PictureWriter& writer)
      : m_page(page), m_files(files), m_writer(writer) {}

  void pictures(const ResultRecord& result) {
    const std::optional<std::string> master = readOrSay(result.master);
    // The actual file is read only when the master was, so a missing master gives one error
    // paragraph, not two.
    const std::optional<std::string> actual = master ? readOrSay(result.actual) : std::nullopt;
    if (!master || !actual) return;
    const PngDifference difference = PngDifference::between(*master, *actual);
    // The prefix is taken once, before any figure, so every picture name of this result starts
    // with it.
    const std::string prefix = m_writer.nextPrefix();
    m_page.add("<div class=\"pictures\"><p>");
    m_page.bytes(result.master);
    m_page.add(": ");
    switch (difference.outcome) {
      case PngDifference::Outcome::Undecodable:
        m_page.text(difference.why);
        break;
      case PngDifference::Outcome::DifferentSizes:
        m_page.add("the pictures differ in size: master " +
                   size(difference.masterWidth, difference.masterHeight) + ", actual " +
                   size(difference.actualWidth, difference.actualHeight));
        break;
      case PngDifference::Outcome::Compared:
        // The width is widened to size_t before multiplying, so a large picture such as 70000 by
        // 70000 does not wrap in 32-bit arithmetic.
        m_page.add(std::to_string(difference.differingPixels) + " of " +
                   std::to_string(std::size_t{difference.actualWidth} * difference.actualHeight) +
                   " pixels differ");
        if (difference.box) {
          m_page.add(", within x " + std::to_string(difference.box->left) + "&ndash;" +
                     std::to_string(difference.box->right) + ", y " + std::to_string(difference.box->top) +
                     "&ndash;" + std::to_string(difference.box->bottom));
        }
        break;
    }
    m_page.add("</p>\n");
    picture(prefix + "master.png", *master, "master");
    picture(prefix + "actual.png", *actual, "actual");
    // The difference figure is left out when PngDifference produced no picture bytes.
    if (!difference.picture.empty())
      picture(prefix + "difference.png", difference.picture, "pixels that differ");
    m_page.add("</div>\n");
  }

 private:
  /// Reads the file at `path` (relative to the run's folder), or says on the page why it could not.
  std::optional<std::string> readOrSay(const std::string& path) {
    try {
      return m_files.read(path);
    } catch (const std::exception& error) {
      m_page.add("<p class=\"picture-error\">");
      m_page.text(error.what());
      m_page.add("</p>\n");
      return std::nullopt;
    }
  }

  static std::string size(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + "&times;" + std::to_string(height);
  }

  void picture(const std::string& name, const std::string& bytes, const std::string& what) {
    // Only the name is escaped; `what` is always one of the three fixed captions that pictures()
    // passes in.
    m_page.add("<figure><img src=\"" + htmlEscape(name) + "\" alt=\"" + what + "\"><figcaption>" + what +
               "</figcaption></figure>");
    m_writer.write(name, bytes);
  }

  HtmlPage& m_page;
  const RunFiles& m_files;
  PictureWriter& m_writer;
};

}  // namespace

void writePictures(HtmlPage& page, const ResultRecord& result, const RunFiles& files, PictureWriter& writer) {
  PicturesHtml(page, files, writer).pictures(result);
}

}  // namespace mxcli
