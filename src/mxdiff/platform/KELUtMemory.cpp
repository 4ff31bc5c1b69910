/*
 * Reads the resident page count, the second field of /proc/self/statm, and multiplies it by the
 * page size.
 */
#include "mxdiff/platform/KELUtMemory.h"

#include <unistd.h>

#include <fstream>

std::uint64_t KELUtMemory::getMemoryConsumption(std::size_t* /*count*/, std::ostream* /*stream*/) {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t totalPages = 0;
  std::uint64_t residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return 0;
  return residentPages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}
