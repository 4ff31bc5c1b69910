#pragma once

#include <string>

/// A well-formed VMD memory-statistics text, every figure line in its place,
/// whose last line counts `referencedObjects`.
inline std::string wellFormedVmdText(unsigned referencedObjects = 3) {
  return "VMD\nprocess\nMapping Mode - Shared\n--\n"
         "Mapping Statistics - Virtual Objects (Current/Max/Cumulative): 1/2/1000\n"
         "Paging Statistics - Page Outs: 5\n"
         "Total Objects with reference count > 0 : " +
         std::to_string(referencedObjects) + "\n";
}
