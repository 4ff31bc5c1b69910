#pragma once

#include <cstddef>
#include <string>

/// A tmpfs of a few pages mounted on a new folder for the life of the object,
/// to give a writer a full disk. Mounting needs root: where it fails,
/// mounted() is false and whyNot() says why, for the test to skip.
class SmallFileSystem {
 public:
  static constexpr std::size_t kPage = 4096;

  /// Creates `folder` and mounts a tmpfs of `pages` pages there.
  SmallFileSystem(const std::string& folder, std::size_t pages);
  /// Unmounts it and removes the folder.
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return m_mounted; }
  const std::string& whyNot() const { return m_whyNot; }
  /// Fills it with a file of its own until `pagesLeft` pages are free.
  void fill(std::size_t pagesLeft) const;

 private:
  std::string m_folder;
  bool m_mounted = false;
  std::string m_whyNot;
};
