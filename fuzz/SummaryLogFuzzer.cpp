// The XML summary writer on arbitrary master and actual paths
// ("master\ actual"). Properties: the summary is well-formed XML (parsed back
// with Xerces), each entry stays on one line, and a path that XML can carry
// (valid UTF-8 of XML characters) reads back exactly as it was given.

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>

#include "FuzzInput.h"
#include "mxdiff/mxdiff.h"

namespace {

namespace xml = xercesc;

// True when `text` is valid UTF-8 made only of characters that XML 1.0 allows.
bool isXmlText(const std::string& text) {
  // Decodes one UTF-8 sequence per step: the lead byte gives the length and its payload bits, and
  // leads 0x80 to 0xC1 and 0xF5 to 0xFF are refused outright.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) {
      length = 1;
      codePoint = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      codePoint = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      // Each continuation byte must look like 10xxxxxx and adds six bits; for 0xC3 0xA9 the lead
      // gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80 decoding to 0 below 0x800, and values past
    // 0x10FFFF, such as F4 90 80 80.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || codePoint > 0x10FFFF) return false;
    // DEL is allowed by XML but written visibly, like the other control characters.
    const bool xmlChar = codePoint == 0x9 || codePoint == 0xA || codePoint == 0xD ||
                         (codePoint >= 0x20 && codePoint <= 0xD7FF && codePoint != 0x7F) ||
                         (codePoint >= 0xE000 && codePoint <= 0xFFFD) || codePoint >= 0x10000;
    // Surrogates 0xD800 to 0xDFFF and 0xFFFE, 0xFFFF fall outside every allowed range and end up
    // here.
    if (!xmlChar) return false;
    i += length;
  }
  return true;
}

// Turns every Xerces error or fatal error into a finding: it prints the position and message, then
// aborts through fuzz::fail. Warnings keep HandlerBase's behaviour.
class ParseErrors : public xml::HandlerBase {
 public:
  void error(const xml::SAXParseException& exception) override { report(exception); }
  void fatalError(const xml::SAXParseException& exception) override { report(exception); }

 private:
  static void report(const xml::SAXParseException& exception) {
    const xml::TranscodeToStr message(exception.getMessage(), "UTF-8");
    std::fprintf(stderr, "XML error at line %llu column %llu: %s\n",
                 static_cast<unsigned long long>(exception.getLineNumber()),
                 static_cast<unsigned long long>(exception.getColumnNumber()),
                 reinterpret_cast<const char*>(message.str()));
    fuzz::fail("the summary is well-formed XML");
  }
};

// Keeps the transcoded length, so the result does not stop at an embedded NUL.
std::string utf8(const XMLCh* text) {
  const xml::TranscodeToStr bytes(text, "UTF-8");
  return std::string(reinterpret_cast<const char*>(bytes.str()), bytes.length());
}

// The text of the only element named `name` in `document`.
std::string elementText(xml::DOMDocument& document, const char* name) {
  // The transcoded tag is released right after the lookup.
  XMLCh* tag = xml::XMLString::transcode(name);
  xml::DOMNodeList* elements = document.getElementsByTagName(tag);
  xml::XMLString::release(&tag);
  // A missing or repeated element aborts here, before item(0) is read.
  fuzz::check(elements->getLength() == 1, "one element of each name");
  return utf8(elements->item(0)->getTextContent());
}

}  // namespace

// Xerces is set up once per process, before any parser is made in LLVMFuzzerTestOneInput.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xml::XMLPlatformUtils::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::TextPair paths = fuzz::splitPair(data, size);
  std::ostringstream summary;
  MxDiffStreamLog log;
  log.open(&summary);
  const MxDiffResultPass pass(paths.first, paths.second);
  // The entry is written between open and close, so the summary holds the whole log around one
  // passing result.
  pass.notifyListener(log);
  log.close();

  const std::string text = summary.str();
  // The whole summary must hold exactly three newlines, so a newline or carriage return in a path
  // has to be written some other way.
  fuzz::check(std::count(text.begin(), text.end(), '\n') == 3, "the entry stays on one line");

  ParseErrors errors;
  xml::XercesDOMParser parser;
  // Without validation, namespaces or an external DTD, only the well-formedness of the buffer
  // itself is judged.
  parser.setValidationScheme(xml::XercesDOMParser::Val_Never);
  parser.setDoNamespaces(false);
  parser.setLoadExternalDTD(false);
  parser.setErrorHandler(&errors);
  const xml::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "summary");
  // Any parse error has already aborted through ParseErrors by the time this returns.
  parser.parse(source);
  xml::DOMDocument* document = parser.getDocument();
  fuzz::check(document && document->getDocumentElement(), "the summary has a root element");

  const std::string master = elementText(*document, "MasterFile");
  const std::string actual = elementText(*document, "CurrentFile");
  // Paths that XML cannot carry, DEL included, are checked only through well-formedness, not read
  // back.
  if (isXmlText(paths.first)) fuzz::check(master == paths.first, "the master path reads back");
  if (isXmlText(paths.second)) fuzz::check(actual == paths.second, "the actual path reads back");
  return 0;
}
