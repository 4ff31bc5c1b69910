#pragma once

#include <string>
#include <xercesc/util/XMLEntityResolver.hpp>

/// The entity resolver of the XML engines' parsers. An output must not make
/// the parser read other files or reach the network, so every external entity
/// is refused (an external DTD above all), and schema documents are read only
/// from the folder of the engine's configured schema and the folders below it:
/// the schema itself and what it includes or imports from there. Schema
/// locations that an output names (xsi:schemaLocation,
/// xsi:noNamespaceSchemaLocation) elsewhere, and every URL but a local file
/// URL, are refused. A refused document is never opened: a parser that does
/// not validate skips a refused DTD, a validating one reports that it cannot
/// open it, and a refused schema hint leaves its namespace without a schema.
class MxDiffXmlEntityResolver : public xercesc::XMLEntityResolver {
 public:
  /// `schemaPath` is the configured schema's path, relative to the working
  /// directory at the time of each parse; null or empty: no schema document
  /// is ever read.
  explicit MxDiffXmlEntityResolver(const char* schemaPath);
  ~MxDiffXmlEntityResolver() override;
  MxDiffXmlEntityResolver(const MxDiffXmlEntityResolver&) = delete;
  MxDiffXmlEntityResolver& operator=(const MxDiffXmlEntityResolver&) = delete;

  /// A source the parser adopts: a local file for an allowed schema document,
  /// otherwise a source without a stream.
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* resource) override;

  /// The local file to read for the schema document `systemId`, a path or a
  /// URL (UTF-8), named by a document whose own location is `baseUri` (empty:
  /// the working directory); empty when the document is refused. The file's
  /// folder is returned with links and "." or ".." resolved.
  std::string schemaFileToRead(const std::string& systemId, const std::string& baseUri) const;

 private:
  std::string m_schemaPath;
};
