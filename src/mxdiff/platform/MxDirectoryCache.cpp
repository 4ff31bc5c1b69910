/*
 * Reads each folder's listing once, on its first request, and keeps it by path.
 */
#include "mxdiff/platform/MxDirectoryCache.h"

MxDirectoryCache::MxDirectoryCache(Lookups lookups) : m_lookups(lookups) {}

const MxDirectoryListing& MxDirectoryCache::getListing(const std::string& path) {
  const auto found = m_listings.find(path);
  if (found != m_listings.end()) return found->second;
  // unordered_map keeps references to its elements valid through rehashing, which the returned
  // reference relies on.
  MxDirectoryListing& listing = m_listings.emplace(path, MxDirectoryListing::read(path)).first->second;
  if (m_lookups == MANY_LOOKUPS) listing.sortNames();
  return listing;
}
