#pragma once

#include <string>

/// A fresh temporary folder whose sub-folder ("run" unless told otherwise) becomes the working
/// directory for the life of the object, so that paths such as
/// "../webcontent/bi/..." stay inside the temporary folder. The previous
/// working directory is restored and everything removed afterwards.
class TempWorkspace {
 public:
  /// `workingFolder` is the working directory's path below the temporary
  /// folder; a deeper one such as "root/run" keeps "../../x" inside it too.
  explicit TempWorkspace(const std::string& workingFolder = "run");
  ~TempWorkspace();
  TempWorkspace(const TempWorkspace&) = delete;
  TempWorkspace& operator=(const TempWorkspace&) = delete;

  /// The working directory ("<root>/run" by default).
  const std::string& path() const { return m_path; }

  /// Writes `contents` to `relativePath` (relative to the working directory), creating missing folders.
  void writeFile(const std::string& relativePath, const std::string& contents) const;
  /// The whole contents of `relativePath`; empty when it cannot be read.
  std::string readFile(const std::string& relativePath) const;
  bool exists(const std::string& relativePath) const;

 private:
  std::string m_root;
  std::string m_path;
  std::string m_previousDirectory;
};
