#pragma once

#include <string>
#include <unordered_map>

#include "mxdiff/mxdiff_export.h"
#include "mxdiff/platform/MxDirectoryListing.h"

/// Folder listings kept for a whole run, so that a folder holding the masters
/// or outputs of thousands of reports is read once rather than once per
/// report. Whoever keeps one decides how long its listings stay true: files
/// added to a folder after it was listed are not seen.
class MXDIFF_API MxDirectoryCache {
 public:
  /// How many lookups each listing is expected to serve.
  enum Lookups {
    FEW_LOOKUPS,  ///< a pattern or two: names are scanned
    MANY_LOOKUPS  ///< a run's worth: names are sorted once, so that each lookup reads only its matches
  };

  explicit MxDirectoryCache(Lookups lookups = MANY_LOOKUPS);

  /// The listing of the folder `path`, read on the first request for that
  /// path. The reference stays valid as long as the cache.
  const MxDirectoryListing& getListing(const std::string& path);

 private:
  Lookups m_lookups;
  std::unordered_map<std::string, MxDirectoryListing> m_listings;
};
