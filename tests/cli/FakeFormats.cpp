/*
 * Builds the format rows that command-line tests hand to the driver, each pairing a format name
 * and output kind with a factory closure. Each closure first appends a line describing the
 * settings it received to the shared log, then builds a FakeLayoutEngine through makeFileEngine.
 * The text and bin rows fix their type name and extension when the row is made. The cgs and prp
 * rows read the output directory type name from the settings at build time, so tests can check
 * which settings reached which factory.
 */
#include "FakeFormats.h"

#include "cli/FakeLayoutEngine.h"
#include "cli/config/FileEngineFactory.h"

using mxcli::EngineSettings;
using mxcli::FormatRow;
using mxcli::makeFileEngine;

namespace {

// Example: name "text" with sub-folder "batch1" and suffix "_fr" gives "build text sub=batch1
// suffix=_fr"; empty settings leave nothing after each "=".
std::string describeSettings(const std::string& name, const EngineSettings& settings) {
  return "build " + name + " sub=" + settings.subFolder + " suffix=" + settings.suffix;
}

FormatRow fixedRow(const std::string& name, MxOutputFormat format, const std::string& typeName,
                   const std::string& extension, bool normalizes, std::vector<std::string>& log) {
  // The closure copies name, typeName and extension by value but holds log by reference, so the
  // vector given to fakeFormatRows must outlive every factory call.
  return {name, format, "FakeLayoutEngine", [=, &log](const EngineSettings& settings) {
            log.push_back(describeSettings(name, settings));
            return makeFileEngine<FakeLayoutEngine>(settings, settings.subFolder.c_str(), typeName, extension,
                                                    normalizes, &log);
          }};
}

}  // namespace

std::vector<FormatRow> fakeFormatRows(std::vector<std::string>& log) {
  std::vector<FormatRow> rows = {fixedRow("text", MX_OUTPUT_HTML, "v5DebugTXT", ".txt", true, log),
                                 fixedRow("bin", MX_OUTPUT_PDF, "v5DebugBIN", ".bin", false, log)};
  // Written inline rather than through fixedRow because the type name passed to the engine comes
  // from the CGS settings of each build, not from a fixed value.
  rows.push_back(
      {"cgs", MX_OUTPUT_CGS, "FakeLayoutEngine", [&log](const EngineSettings& settings) {
         log.push_back(describeSettings("cgs", settings) + " type=" + settings.cgsOutputDirectoryTypeName +
                       " master-dir=" + settings.cgsMasterSubDirectory +
                       " name-suffix=" + settings.cgsFileNameSuffix);
         return makeFileEngine<FakeLayoutEngine>(settings, settings.subFolder.c_str(),
                                                 settings.cgsOutputDirectoryTypeName, ".cgs", false, &log);
       }});
  // Like the cgs row, but the type name and masters sub-directory come from the PRP settings; no
  // file name suffix is logged.
  rows.push_back(
      {"prp", MX_OUTPUT_PRP, "FakeLayoutEngine", [&log](const EngineSettings& settings) {
         log.push_back(describeSettings("prp", settings) + " type=" + settings.prpOutputDirectoryTypeName +
                       " master-dir=" + settings.prpMasterSubDirectory);
         return makeFileEngine<FakeLayoutEngine>(settings, settings.subFolder.c_str(),
                                                 settings.prpOutputDirectoryTypeName, ".prp", false, &log);
       }});
  return rows;
}
