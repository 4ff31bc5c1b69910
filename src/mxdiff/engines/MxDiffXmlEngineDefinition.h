#pragma once

#include <initializer_list>
#include <xercesc/sax/ErrorHandler.hpp>

#include "mxdiff/compare/MxDiffNormalizationPatterns.h"

/// What sets one XML engine apart from the others. The engines differ in
/// these values only; each engine's source holds its definition as one constant.
struct MxDiffXmlEngineDefinition {
  /// Names the engine as the source of the errors it raises.
  const char* engineName;
  const char* outputDirectoryTypeName;
  /// Between the masters folder and the report name in the masters' glob, e.g. "/DataXML/".
  const char* masterFolderText;
  /// After the report name in the masters' glob.
  const char* masterFilePattern;
  /// Applied in this order to master and actual before they are compared.
  std::initializer_list<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum> cleansingPatterns;
  /// Namespace URI and schema path, separated by a blank, of the schema that
  /// outputs must be valid against; null when they need only be well-formed.
  const char* schemaLocation;
  /// True: an output held in memory is parsed from memory. False: the file on
  /// disk is parsed even then, and must exist.
  bool parsesInMemoryOutput;
  /// The engine class's shared error handler; not null.
  xercesc::ErrorHandler* errorHandler;
};
