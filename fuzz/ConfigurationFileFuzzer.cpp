// The reader of the configuration file, mxdiff.toml, on arbitrary text.
// Properties: a text that is no usable configuration is refused with a
// set-up error that names the file (anything else escaping is a finding); a
// configuration that is read writes back as a document that reads again, and
// whose second writing is the same text.

#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "FuzzWorkspace.h"
#include "cli/base/StartupError.h"
#include "cli/config/ConfigurationFile.h"

namespace {

using mxcli::Configuration;
using mxcli::ConfigurationFile;
using mxcli::FormatCatalogue;
using mxcli::StartupError;

// The configuration in `text`, read from a file in the work folder, or none
// when the reader refuses it as it should.
std::optional<Configuration> readText(const std::string& text) {
  static const std::string path = fuzz::workFolder() + "/" + ConfigurationFile::kName;
  fuzz::writeFile(path, text);
  try {
    return ConfigurationFile::read(path, FormatCatalogue::standard());
  } catch (const StartupError& error) {
    fuzz::check(!error.isUsageError(), "a bad configuration file is a set-up error");
    fuzz::check(std::string(error.what()).find(path) != std::string::npos, "the error names the file");
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Configuration> read = readText(std::string(reinterpret_cast<const char*>(data), size));
  if (!read) return 0;
  const std::string written = ConfigurationFile::write(*read);
  const std::optional<Configuration> again = readText(written);
  fuzz::check(again.has_value(), "a configuration written back reads again");
  fuzz::check(ConfigurationFile::write(*again) == written, "a configuration written back reads the same");
  return 0;
}
