#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace mxcli {

/// Reads the files of a run that the report shows: result paths are relative to the run's folder.
class RunFiles {
 public:
  explicit RunFiles(std::string folder) : m_folder(std::move(folder)) {}

  /// The whole regular file at `path`. Throws std::exception naming it when it cannot be read.
  std::string read(const std::string& path) const;

 private:
  std::string m_folder;
};

/// Writes the pictures the report shows into a folder beside the page, as the page names them.
class PictureWriter {
 public:
  /// Pictures are written into `reportFolder`; with none, only named.
  explicit PictureWriter(std::optional<std::filesystem::path> reportFolder)
      : m_reportFolder(std::move(reportFolder)) {}

  /// The start of the names of the next failure's pictures: "pictures/N-".
  std::string nextPrefix();
  /// Writes `bytes` as the picture `name` (relative to the page). Throws
  /// std::system_error naming what could not be written.
  void write(const std::string& name, const std::string& bytes);

 private:
  std::optional<std::filesystem::path> m_reportFolder;
  bool m_madeFolder = false;
  std::size_t m_count = 0;
};

/// Makes `folder` and the folders above it when missing. Throws std::system_error naming it.
void makeFolder(const std::filesystem::path& folder);

}  // namespace mxcli
