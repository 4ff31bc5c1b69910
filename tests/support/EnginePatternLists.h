#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "mxdiff/compare/MxDiffNormalizationPattern.h"
#include "mxdiff/compare/MxDiffNormalizationPatterns.h"

/// The cleansing lists of the text engines, as ids of predefined patterns in
/// the order the engines apply them. Shared by the differential tests and the
/// benchmark; when the engines are there, their own lists take this place.
struct EnginePatternList {
  const char* engine;  ///< a name usable as a test name
  std::vector<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum> ids;
};

inline void PrintTo(const EnginePatternList& list, std::ostream* os) { *os << list.engine; }

inline const std::vector<EnginePatternList>& enginePatternLists() {
  using P = MxDiffNormalizationPatterns;
  static const std::vector<EnginePatternList> lists = {
      {"Html",
       {P::LINE_BREAK, P::SCRIPT_ELEMENT, P::CHART_NAME_ATTRIBUTE, P::NEXT_NAME_ID_ATTRIBUTES,
        P::META_COPYRIGHT, P::META_GENERATOR_ID, P::META_TRADEMARK, P::META_X_UA_COMPATIBLE,
        P::EVENT_HANDLER_ATTRIBUTES, P::PROMPT_ID_ATTRIBUTE, P::COORDS_ATTRIBUTE,
        P::ARIA_LABELLEDBY_HIDDENSPAN, P::ID_ATTRIBUTE, P::ARIA_LABELLEDBY_HEADERS, P::CTX_ATTRIBUTE,
        P::FOR_ATTRIBUTE, P::NAME_ATTRIBUTE}},
      {"Mht",
       {P::QP_SOFT_LINE_BREAK, P::LINE_BREAK, P::QP_ENCODED_EQUALS, P::SCRIPT_ELEMENT,
        P::CHART_NAME_ATTRIBUTE, P::IMG_SRC_PREFIX, P::META_COPYRIGHT, P::META_GENERATOR_ID,
        P::META_TRADEMARK, P::META_X_UA_COMPATIBLE}},
      {"Xls", {P::SCRIPT_ELEMENT, P::IMG_SRC_PREFIX}},
      {"Xlwa", {P::SCRIPT_ELEMENT, P::IMG_SRC_PREFIX}},
      {"SingleSheet", {P::SCRIPT_ELEMENT, P::IMG_SRC_PREFIX}},
      {"Xhtml", {P::SCRIPT_ELEMENT, P::CHART_NAME_ATTRIBUTE, P::COORDS_ATTRIBUTE}},
      {"Nao",
       {P::SCRIPT_ELEMENT, P::CHART_NAME_ATTRIBUTE, P::NEXT_NAME_ID_ATTRIBUTES, P::META_COPYRIGHT,
        P::META_GENERATOR_ID, P::TITLE_ATTRIBUTE, P::META_TRADEMARK, P::META_X_UA_COMPATIBLE,
        P::EVENT_HANDLER_ATTRIBUTES, P::CTX_ATTRIBUTE, P::ID_ATTRIBUTE, P::NAME_ATTRIBUTE,
        P::COORDS_ATTRIBUTE, P::LABEL_FOR_TAG}},
      {"Cgs", {P::CHART_TMP_NAME, P::REMOVE_REFERENCE_CALL, P::BIN_DIRECTORY}},
      {"DrilledReportSpec", {P::COORDS_ATTRIBUTE, P::REPORT_SCHEMA_VERSION}},
      {"RefQueryItems", {P::COORDS_ATTRIBUTE}},
      {"DrillUpDownState", {P::COORDS_ATTRIBUTE}},
      {"RawXml", {P::COORDS_ATTRIBUTE}},
      {"PagedLayoutDataXml", {P::COORD_ELEMENT, P::FILENAME_ELEMENT}},
      {"CtxMetadata", {P::COORD_ELEMENT}},
      {"DThroughTargets", {P::COORD_ELEMENT}},
      {"LayoutData", {P::COORD_ELEMENT, P::FILENAME_ELEMENT}},
  };
  return lists;
}

/// The list of `engine` (one of enginePatternLists()), or null.
inline const EnginePatternList* findEnginePatternList(const char* engine) {
  for (const EnginePatternList& list : enginePatternLists()) {
    if (std::string(list.engine) == engine) return &list;
  }
  return nullptr;
}

/// The catalogue's patterns for `ids`, in order; valid while the catalogue
/// is held (see MxDiffNormalizationPatternsHolder).
inline MxDiffNormalizationPatternList catalogueRules(
    const std::vector<MxDiffNormalizationPatterns::MxNormalizationPatternsEnum>& ids) {
  MxDiffNormalizationPatternList rules;
  for (const auto id : ids) rules.push_back(MxDiffNormalizationPatterns::getPattern(id));
  return rules;
}
