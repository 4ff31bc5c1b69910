/*
 * Builds a row of the engine table whose text fields point into strings the object itself holds,
 * so a format defined at run time takes the same form as the constant built-in rows.
 */
#include "mxdiff/engines/MxDiffOwnedEngineDefinition.h"

// The strings are declared, and so initialised, before m_definition, which keeps their c_str()
// pointers; putting m_definition earlier would leave it pointing at strings not yet built. An
// empty schema location becomes null, and actualOutput fills two fields.
MxDiffOwnedEngineDefinition::MxDiffOwnedEngineDefinition(std::string outputDirectoryTypeName,
                                                         std::string mastersFolderText,
                                                         std::string filePattern,
                                                         MxDiffEngineDefinition::ActualOutput actualOutput,
                                                         std::string schemaLocation)
    : m_outputDirectoryTypeName(std::move(outputDirectoryTypeName)),
      m_mastersFolderText(std::move(mastersFolderText)),
      m_filePattern(std::move(filePattern)),
      m_schemaLocation(std::move(schemaLocation)),
      m_definition{m_outputDirectoryTypeName.c_str(),
                   m_mastersFolderText.c_str(),
                   m_filePattern.c_str(),
                   actualOutput,
                   {},
                   actualOutput,
                   m_schemaLocation.empty() ? nullptr : m_schemaLocation.c_str()} {}
