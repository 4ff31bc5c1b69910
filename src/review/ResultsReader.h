#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

#include "review/ReviewModel.h"

namespace mxcli {

/// Reads the JSON results documents of `mxdiff verify --json`, a whole run
/// or the shards of one suite, one result at a time: a result is kept or
/// dropped as soon as it is read, so that what is held is what the model
/// keeps. Merges them as ReviewModel::merge describes.
class ResultsReader {
 public:
  explicit ResultsReader(KeptTests kept);
  ResultsReader(const ResultsReader&) = delete;
  ResultsReader& operator=(const ResultsReader&) = delete;

  /// Reads the document `in` and adds it. Throws ReviewInputError naming
  /// `name` for one that cannot be read, is not JSON, not an mxdiff-results
  /// document, misses a field, or is of another suite or a shard read before.
  void read(const std::string& name, std::istream& in);

  /// The merged run. Throws ReviewInputError for several documents of which
  /// one holds a whole run.
  ReviewModel finish();

 private:
  class Document;
  void addTest(TestOutcome test);

  std::size_t m_documents = 0;
  ReviewModel m_model;
  std::optional<ShownTests> m_shown;
};

}  // namespace mxcli
