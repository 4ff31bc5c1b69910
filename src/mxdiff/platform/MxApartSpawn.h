#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "mxdiff/mxdiff_export.h"

/// Starts a program kept apart from this process: in a process group of its
/// own, with the standard descriptors it is given and none of this process's
/// others, with the signal dispositions a fresh program expects. The program
/// is looked up in PATH when it holds no "/".
class MXDIFF_API MxApartSpawn {
 public:
  /// Starts `arguments` (not empty) with `input` as its standard input,
  /// `output` as its standard output (either -1 for /dev/null) and `error`
  /// as its standard error. Returns 0 and sets `child`, or the errno of what
  /// failed, the program's exec included.
  static int spawn(pid_t& child, const std::vector<std::string>& arguments, int input, int output, int error);
};
