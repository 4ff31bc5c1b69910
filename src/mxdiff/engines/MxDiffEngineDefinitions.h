#pragma once

#include <vector>

#include "mxdiff/engines/MxDiffEngineDefinition.h"
#include "mxdiff/engines/MxDiffScriptDefinition.h"
#include "mxdiff/mxdiff_export.h"

/// The engine table: one row per engine, each handed by the engine's
/// constructor to its generic base. Adding a format means adding a row here
/// and a class that names it.
struct MXDIFF_API MxDiffEngineDefinitions {
  // Text engines (cleansed text comparison, MxDiffDefinedTextFileEngine)
  static const MxDiffEngineDefinition nao;
  static const MxDiffEngineDefinition promptNao;
  static const MxDiffEngineDefinition drilledReportSpec;
  static const MxDiffEngineDefinition refQueryItem;
  static const MxDiffEngineDefinition drillUpDownState;
  static const MxDiffEngineDefinition pagedLayoutDataXml;
  static const MxDiffEngineDefinition rawXml;
  static const MxDiffEngineDefinition mht;
  static const MxDiffEngineDefinition ra;
  static const MxDiffEngineDefinition html;
  static const MxDiffEngineDefinition xhtml;
  static const MxDiffEngineDefinition xml;
  static const MxDiffEngineDefinition viz;
  static const MxDiffEngineDefinition xls;
  static const MxDiffEngineDefinition xlwa;

  // Text engines that check the actual output's XML first (MxDiffXmlTextFileEngine)
  static const MxDiffEngineDefinition ctxMetadata;
  static const MxDiffEngineDefinition authoredDThroughTargets;
  static const MxDiffEngineDefinition layoutDataXml;

  // Image engines (byte identity, MxDiffPngFileEngine)
  static const MxDiffEngineDefinition layoutDataXmlPng;
  static const MxDiffEngineDefinition pagedLayoutDataXmlPng;
  static const MxDiffEngineDefinition rawXmlPng;
  static const MxDiffEngineDefinition xhtmlPng;
  static const MxDiffEngineDefinition htmlPng;
  /// Of an image engine a caller derives, which names its own output folder type.
  static const MxDiffEngineDefinition ownPng;

  // External comparison scripts (MxDiffScriptFileEngine)
  static const MxDiffEngineDefinition pdf;
  static const MxDiffEngineDefinition xlsx;
  static const MxDiffScriptDefinition pdfScript;
  static const MxDiffScriptDefinition xlsxScript;

  // Byte identity (MxDiffByteIdentityFileEngine)
  static const MxDiffEngineDefinition csv;
  static const MxDiffEngineDefinition json;

  // Cleansed text outside the text engine family (MxDiffCleansedTextFileEngine)
  static const MxDiffEngineDefinition singleXls;
  static const MxDiffEngineDefinition csi;
  static const MxDiffEngineDefinition diTree;

  // Memory statistics (MxDiffVmdFileEngine)
  static const MxDiffEngineDefinition vmd;

  /// Cleansing rules of the CGS engine, whose folders are given to its constructor.
  static const MxDiffNormalizationPatternIds cgsPatterns;
  /// Cleansing rules of the PRP engine, whose folders are given to its constructor.
  static const MxDiffNormalizationPatternIds prpPatterns;

  /// One list of cleansing rules of the table, under the name of its member.
  struct NamedPatternIds {
    const char* name;  ///< for example "html", or "cgs" for cgsPatterns
    const MxDiffNormalizationPatternIds* ids;
  };
  /// Every list of cleansing rules of the table that is not empty: the rows'
  /// in the order above, then the CGS engine's. Rows that share a list each
  /// have their own entry.
  static const std::vector<NamedPatternIds>& patternLists();
};
