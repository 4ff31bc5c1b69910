#pragma once

#include <string>
#include <vector>

#include "cli/config/FormatCatalogue.h"

/// Formats for tests of the command, each verified by a FakeLayoutEngine:
///   "text"  v5DebugTXT, masters <report>*.txt, failures carry normalized texts
///   "bin"   v5DebugBIN, masters <report>*.bin, plain contents-differ failures
///   "cgs"   output folder type and masters folder from the CGS settings, *.cgs
///   "prp"   output folder type and masters folder from the PRP settings, *.prp
/// Each factory appends "build <name> sub=<sub-folder> suffix=<suffix>" (CGS
/// and PRP add their settings) to `log`, and each engine its verify calls.
std::vector<mxcli::FormatRow> fakeFormatRows(std::vector<std::string>& log);
