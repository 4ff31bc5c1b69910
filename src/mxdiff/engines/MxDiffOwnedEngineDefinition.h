#pragma once

#include <string>

#include "mxdiff/engines/MxDiffEngineDefinition.h"
#include "mxdiff/mxdiff_export.h"

/// A row of the engine table that owns its texts, for formats defined while
/// the program runs (the built-in rows are constant data). It has no catalogue
/// rules: engines that cleanse take the caller's rules through addRule().
/// Engines keep a reference to definition(), so the object is neither copied
/// nor moved, and must outlive them.
class MXDIFF_API MxDiffOwnedEngineDefinition {
 public:
  /// `schemaLocation`: namespace URI and schema path separated by a blank, of
  /// the schema that the XML engines check actual outputs against; empty when
  /// they need only be well-formed.
  MxDiffOwnedEngineDefinition(std::string outputDirectoryTypeName, std::string mastersFolderText,
                              std::string filePattern, MxDiffEngineDefinition::ActualOutput actualOutput,
                              std::string schemaLocation = std::string());
  MxDiffOwnedEngineDefinition(const MxDiffOwnedEngineDefinition&) = delete;
  MxDiffOwnedEngineDefinition& operator=(const MxDiffOwnedEngineDefinition&) = delete;

  const MxDiffEngineDefinition& definition() const { return m_definition; }

 private:
  std::string m_outputDirectoryTypeName;
  std::string m_mastersFolderText;
  std::string m_filePattern;
  std::string m_schemaLocation;
  MxDiffEngineDefinition m_definition;  // points into the texts above
};
