#include "mxdiff/platform/MxDirectoryCache.h"

const MxDirectoryListing& MxDirectoryCache::getListing(const std::string& path) {
  const auto found = m_listings.find(path);
  if (found != m_listings.end()) return found->second;
  return m_listings.emplace(path, MxDirectoryListing::read(path)).first->second;
}
