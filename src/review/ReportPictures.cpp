/*
 * Reads a run's files relative to the run folder. Writes the report's pictures under "pictures"
 * beside the page, where each failure's names start with a counted prefix such as "pictures/0-".
 */
#include "review/ReportPictures.h"

#include <system_error>

#include "review/AtomicFile.h"

namespace fs = std::filesystem;

namespace mxcli {
namespace {

/// The folder beside the page that holds the pictures of PNG failures.
constexpr const char* kPictureFolder = "pictures";

}  // namespace

void makeFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw std::system_error(error, "cannot make the folder " + folder.string());
}

std::string RunFiles::read(const std::string& path) const {
  return readRegularFile((fs::path(m_folder) / path).string());
}

std::string PictureWriter::nextPrefix() {
  return std::string(kPictureFolder) + "/" + std::to_string(m_count++) + "-";
}

void PictureWriter::write(const std::string& name, const std::string& bytes) {
  if (!m_reportFolder) return;
  // The folder is made on the first write only. The flag is set only after makeFolder returns, so
  // a failed attempt is retried. Without a report folder, prefixes are still handed out but
  // nothing is written.
  if (!m_madeFolder) makeFolder(*m_reportFolder / kPictureFolder);
  m_madeFolder = true;
  writeFileAtomically((*m_reportFolder / name).string(), bytes);
}

}  // namespace mxcli
