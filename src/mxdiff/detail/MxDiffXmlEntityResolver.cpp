#include "mxdiff/detail/MxDiffXmlEntityResolver.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include "mxdiff/platform/I18NString.h"
#include "mxdiff/platform/XercesProcess.h"

namespace fs = std::filesystem;

namespace {

// An external entity that is not read: the parser finds no stream behind it.
class RefusedInputSource : public xercesc::InputSource {
 public:
  explicit RefusedInputSource(const XMLCh* systemId)
      : InputSource(systemId, XercesProcess::getMemoryManager()) {}
  xercesc::BinInputStream* makeStream() const override { return nullptr; }
};

std::string utf8(const XMLCh* text) {
  return text ? I18NString(reinterpret_cast<const char16_t*>(text)).toString("UTF-8") : std::string();
}

// The scheme of a URL ("file", "http", ...), or empty for a path. A single
// letter before the colon would be a drive letter, not a scheme.
std::string schemeOf(const std::string& reference) {
  const std::size_t colon = reference.find(':');
  if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(reference[0]))) {
    return {};
  }
  for (std::size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(reference[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
  }
  std::string scheme = reference.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecoded(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
    if (low < 0 || (high == 0 && low == 0)) return std::nullopt;
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

// The absolute path of a local file URL ("file:///a", "file://localhost/a",
// "file:/a"), without query or fragment; nothing for another host.
std::optional<std::string> pathOfFileUrl(const std::string& url) {
  std::string rest = url.substr(url.find(':') + 1);
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.compare(0, 2, "//") == 0) {
    const std::size_t pathStart = rest.find('/', 2);
    const std::string host =
        rest.substr(2, pathStart == std::string::npos ? std::string::npos : pathStart - 2);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest = pathStart == std::string::npos ? std::string() : rest.substr(pathStart);
  }
  if (rest.empty() || rest[0] != '/') return std::nullopt;
  return percentDecoded(rest);
}

// A local path for `reference`, a path or a local file URL; nothing for any
// other URL. A relative path stays relative.
std::optional<std::string> localPathOf(const std::string& reference) {
  const std::string scheme = schemeOf(reference);
  if (scheme.empty()) return reference;
  if (scheme == "file") return pathOfFileUrl(reference);
  return std::nullopt;
}

// `path` with links, "." and ".." resolved in its folder part but not in its
// last name, which must name a file.
std::optional<fs::path> withResolvedFolder(const fs::path& path) {
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  std::error_code error;
  const fs::path folder = fs::weakly_canonical(fs::absolute(path, error).parent_path(), error);
  if (error) return std::nullopt;
  return folder / name;
}

bool isInside(const fs::path& path, const fs::path& folder) {
  auto inPath = path.begin();
  for (auto inFolder = folder.begin(); inFolder != folder.end(); ++inFolder, ++inPath) {
    if (inFolder->empty()) continue;  // the empty last element of a folder path ending in "/"
    if (inPath == path.end() || *inPath != *inFolder) return false;
  }
  return true;
}

}  // namespace

MxDiffXmlEntityResolver::MxDiffXmlEntityResolver(const char* schemaPath)
    : m_schemaPath(schemaPath ? schemaPath : "") {}

MxDiffXmlEntityResolver::~MxDiffXmlEntityResolver() = default;

xercesc::InputSource* MxDiffXmlEntityResolver::resolveEntity(xercesc::XMLResourceIdentifier* resource) {
  switch (resource->getResourceIdentifierType()) {
    case xercesc::XMLResourceIdentifier::SchemaGrammar:
    case xercesc::XMLResourceIdentifier::SchemaImport:
    case xercesc::XMLResourceIdentifier::SchemaInclude:
    case xercesc::XMLResourceIdentifier::SchemaRedefine: {
      const std::string file = schemaFileToRead(utf8(resource->getSystemId()), utf8(resource->getBaseURI()));
      if (file.empty()) break;
      // The source names the file it reads, so the documents it includes are
      // looked up beside it.
      const std::u16string name = I18NString(file.c_str(), "UTF-8").getUnicode();
      return new xercesc::LocalFileInputSource(reinterpret_cast<const XMLCh*>(name.c_str()),
                                               XercesProcess::getMemoryManager());
    }
    default:
      break;
  }
  return new RefusedInputSource(resource->getSystemId());
}

std::string MxDiffXmlEntityResolver::schemaFileToRead(const std::string& systemId,
                                                      const std::string& baseUri) const {
  if (m_schemaPath.empty() || systemId.empty() || systemId.find('\0') != std::string::npos) return {};
  const std::optional<std::string> path = localPathOf(systemId);
  if (!path) return {};
  fs::path file = *path;
  if (file.is_relative() && !baseUri.empty()) {
    const std::optional<std::string> base = localPathOf(baseUri);
    if (!base) return {};
    file = fs::path(*base).parent_path() / file;
  }
  const std::optional<fs::path> resolved = withResolvedFolder(file);
  const std::optional<fs::path> schema = withResolvedFolder(m_schemaPath);
  if (!resolved || !schema || !isInside(*resolved, schema->parent_path())) return {};
  return resolved->string();
}
