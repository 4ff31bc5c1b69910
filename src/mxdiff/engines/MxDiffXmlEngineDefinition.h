#pragma once

#include <xercesc/sax/ErrorHandler.hpp>

/// How one XML engine checks its actual outputs. Folders, globs and cleansing
/// rules are the engine's row of MxDiffEngineDefinitions; each engine's source
/// holds this part as one constant.
struct MxDiffXmlEngineDefinition {
  /// Names the engine as the source of the errors it raises.
  const char* engineName;
  /// Namespace URI and schema path, separated by a blank, of the schema that
  /// outputs must be valid against; null when they need only be well-formed.
  const char* schemaLocation;
  /// True: an output held in memory is parsed from memory. False: the file on
  /// disk is parsed even then, and must exist.
  bool parsesInMemoryOutput;
  /// The engine class's shared error handler; not null.
  xercesc::ErrorHandler* errorHandler;
};
