/*
 * Chains engine factories and checks and looks up the catalogue's rows. then wraps the previous
 * build function inside a new one. The constructor validates every row once, and lookups compare
 * names in lower case.
 */
#include "cli/config/FormatCatalogue.h"

#include <set>
#include <stdexcept>

#include "cli/base/NearestName.h"

namespace mxcli {

EngineFactory EngineFactory::then(std::function<void(BuiltEngine&)> finish) const {
  // The copy keeps m_holdsRules, because a finishing step never changes the engine class, and it
  // leaves this factory unchanged.
  EngineFactory finishing = *this;
  // The previous build is captured by value, so chained calls nest and their finishing steps run
  // in the order they were added.
  finishing.m_build = [build = m_build, finish = std::move(finish)](const EngineSettings& settings) {
    BuiltEngine built = build(settings);
    finish(built);
    return built;
  };
  return finishing;
}

FormatCatalogue::FormatCatalogue(std::vector<FormatRow> rows) : m_rows(std::move(rows)) {
  std::set<std::string> names;
  std::set<MxOutputFormat> formats;
  for (const FormatRow& row : m_rows) {
    // Names are typed and listed separated by commas, so a comma, space or tab would split one
    // name into two.
    if (row.name.empty() || row.name.find_first_of(", \t") != std::string::npos) {
      throw std::invalid_argument("format name '" + row.name + "' is empty or holds a comma or blank");
    }
    if (!row.makeEngine) throw std::invalid_argument("format '" + row.name + "' has no engine factory");
    // Names are stored in lower case, so "HTML" and "html" collide, matching find().
    if (!names.insert(lowerCase(row.name)).second)
      throw std::invalid_argument("format '" + row.name + "' is listed twice");
    // Each registry key may appear once.
    if (!formats.insert(row.format).second) {
      throw std::invalid_argument("format '" + row.name + "' uses the output format of an earlier row");
    }
  }
}

const FormatCatalogue& FormatCatalogue::standard() {
  // The catalogue is built on the first call and shared afterwards.
  static const FormatCatalogue catalogue(standardFormatRows());
  return catalogue;
}

const FormatRow* FormatCatalogue::find(const std::string& name) const {
  const std::string wanted = lowerCase(name);
  for (const FormatRow& row : m_rows) {
    // The constructor guarantees at most one row matches.
    if (lowerCase(row.name) == wanted) return &row;
  }
  return nullptr;
}

std::optional<std::string> FormatCatalogue::nearest(const std::string& name) const {
  return nearestName(name, names());
}

std::vector<std::string> FormatCatalogue::names() const {
  std::vector<std::string> names;
  names.reserve(m_rows.size());
  for (const FormatRow& row : m_rows) names.push_back(row.name);
  return names;
}

std::string FormatCatalogue::nameList() const {
  std::string list;
  for (const FormatRow& row : m_rows) {
    if (!list.empty()) list += ", ";
    list += row.name;
  }
  return list;
}

}  // namespace mxcli
