#pragma once

#include <string>

#include "review/ReviewModel.h"

namespace mxcli {

/// The review of a run as one web page, index.html, with the pictures it
/// shows in files beside it: the run at a glance, then every failure (those
/// with the same change as one group) with its side-by-side diff, first
/// difference, rules and the command that accepts it, then the
/// normalizations that removed most of a passing pair, the rules that never
/// matched and every other result. The page loads nothing from elsewhere: no
/// script at all, its style inline, and a content security policy that
/// forbids any request but for the pictures beside it. A run with more
/// failures than one page shows comfortably gets an index instead: the run
/// at a glance, the groups of failures with their sizes, each linked to a
/// page of its own beside it (failures-N.html), and the lists.
class HtmlReport {
 public:
  explicit HtmlReport(const ReviewModel& model);

  /// Writes the page, with many failures the pages of their groups, and the
  /// pictures into `folder`, made when missing. Each file replaces the old one
  /// whole, index.html last. Throws
  /// std::system_error or std::runtime_error naming what could not be written.
  void write(const std::string& folder) const;

  /// index.html alone, with pictures named as write() names them; PNG
  /// failures are read and compared, their pictures only named.
  std::string page() const;

 private:
  const ReviewModel& m_model;
};

}  // namespace mxcli
