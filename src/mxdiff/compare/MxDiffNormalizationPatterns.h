#pragma once

#include <cstdint>

#include "mxdiff/mxdiff_export.h"

class MxDiffNormalizationPattern;

/// The catalogue of predefined normalization rules, each built on first
/// request and shared by every engine.
///
/// Lifetime: a pointer from getPattern stays valid until reset() runs. Engines
/// hold an MxDiffNormalizationPatternsHolder for as long as they keep such
/// pointers; the catalogue is reset when the last holder goes. Calling reset()
/// directly frees every rule at once, including those that live holders use.
///
/// Not thread-safe: rules are built lazily without a lock.
class MXDIFF_API MxDiffNormalizationPatterns {
 public:
  enum MxNormalizationPatternsEnum {
    SCRIPT_ELEMENT,
    CHART_NAME_ATTRIBUTE,
    NEXT_NAME_ID_ATTRIBUTES,
    META_COPYRIGHT,
    META_GENERATOR_ID,
    META_TRADEMARK,
    META_X_UA_COMPATIBLE,
    EVENT_HANDLER_ATTRIBUTES,
    IMG_SRC_PREFIX,
    CTX_ATTRIBUTE,
    NAME_ATTRIBUTE,
    PROMPT_ID_ATTRIBUTE,
    FOR_ATTRIBUTE,
    ARIA_LABELLEDBY_HIDDENSPAN,
    ARIA_LABELLEDBY_HEADERS,
    ID_ATTRIBUTE,
    CHART_TMP_NAME,
    REMOVE_REFERENCE_CALL,
    COORDS_ATTRIBUTE,
    COORD_ELEMENT,
    LABEL_FOR_TAG,
    QP_ENCODED_EQUALS,
    BIN_DIRECTORY,
    X_DATA_ELEMENT,
    EXPONENT_NUMBER,
    DECIMAL_NUMBER,
    QUOTED_CHART_TMP_NAME,
    FILENAME_ELEMENT,
    AREA_ELEMENT,
    AREA_TAG,
    PNG_CONTENT_TAIL,
    LINE_BREAK,
    QP_SOFT_LINE_BREAK,
    CSS_WIDTH,
    AXIS_VALUE_SCRIPT_LINE,
    TITLE_ATTRIBUTE,
    REPORT_SCHEMA_VERSION
  };

  static const unsigned short m_numPatternsInArray = 37;

  /// The shared rule of `id`, built on first request; never null. Owned by the
  /// catalogue: callers never delete it.
  static const MxDiffNormalizationPattern* getPattern(MxNormalizationPatternsEnum id);
  /// Destroys every rule built so far; later requests build new ones.
  static void reset();
  /// True when the rule of `id` is built and cached.
  static bool isBuilt(MxNormalizationPatternsEnum id);
  /// The rule's name as reports show it, for example "script-element".
  static const char* getName(MxNormalizationPatternsEnum id);
  /// The name of `pattern` when it is a rule of the catalogue, else null.
  static const char* nameOf(const MxDiffNormalizationPattern* pattern);
};
