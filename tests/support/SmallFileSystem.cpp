/*
 * Mounts a tmpfs of a given number of pages on a folder, fills it to a chosen free space and
 * unmounts it when destroyed.
 */
#include "support/SmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

SmallFileSystem::SmallFileSystem(const std::string& folder, std::size_t pages) : m_folder(folder) {
  fs::create_directories(folder);
  // Four pages give "size=16384". Mode 0777 lets any user write there.
  const std::string options = "size=" + std::to_string(pages * kPage) + ",mode=0777";
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0) {
    m_mounted = true;
  } else {
    // errno is read right after the failed mount, before another call can change it.
    m_whyNot = std::string("cannot mount a tmpfs (it needs root): ") + std::strerror(errno);
  }
}

SmallFileSystem::~SmallFileSystem() {
  // A detached unmount goes ahead even while files in it are still open.
  if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
  std::error_code ignored;
  // Once unmounted the folder is empty again and can be removed; errors are ignored.
  fs::remove(m_folder, ignored);
}

void SmallFileSystem::fill(std::size_t pagesLeft) const {
  const std::string path = m_folder + "/filler";
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file < 0) throw std::runtime_error("cannot create " + path);
  const std::vector<char> page(kPage, 'f');
  // Whole pages are written until a write fails or is short, and only whole pages are counted.
  off_t size = 0;
  while (write(file, page.data(), page.size()) == static_cast<ssize_t>(page.size())) size += kPage;
  const off_t freed = static_cast<off_t>(pagesLeft * kPage);
  // Truncating frees the asked pages: with 10 pages written and pagesLeft 2, the file shrinks to 8
  // pages. It fails when fewer pages were written than should be freed. The file is closed before
  // throwing.
  const bool done = size >= freed && ftruncate(file, size - freed) == 0;
  close(file);
  if (!done)
    throw std::runtime_error("cannot leave " + std::to_string(pagesLeft) + " pages free in " + m_folder);
}
