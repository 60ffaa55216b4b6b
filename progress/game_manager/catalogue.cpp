/*
 * Turns the catalogue JSON into lists of pens and erasers. A load function fetches the asset and
 * hands it to its parse function, which finds the list through Entries() and then fills one
 * default item per entry, field by field. A wrong field or entry is logged and passed over, so it
 * costs only its own values and the list keeps its length; a missing list gives an empty result.
 */
#include "progress/game_manager/catalogue.h"

#include <algorithm>

#include "engine/engine.h"

namespace progress {

namespace {

using nlohmann::json;

const json* Entries(const json& data, const char* key, std::string_view source) {
  // The tests come first because [] on a const nlohmann json needs an object that has the key. The
  // pointer returned leads into data, so it is good only while data lives.
  const json* list = data.is_object() && data.contains(key) ? &data[key] : nullptr;
  if (!list || !list->is_array()) {
    engine::log_error(engine::cat("Catalogue ", source, ": no \"", key, "\" list"));
    return nullptr;
  }
  return list;
}

template <class T>
void Read(const json& entry, const char* field, T& out, std::string_view source, std::size_t index) {
  if (!entry.contains(field)) return;
  try {
    // get() throws before the assignment, so on a wrong type out keeps the default the caller put
    // there.
    out = entry[field].get<T>();
  } catch (const json::exception&) {
    engine::log_error(engine::cat("Catalogue ", source, " entry ", index, ": \"", field, "\" has the wrong type"));
  }
}

bool ReadColour(const json& c, glm::vec4& out) {
  if (!c.is_array() || (c.size() != 3 && c.size() != 4)) return false;
  for (const auto& v : c)
    if (!v.is_number()) return false;
  // Three numbers are enough: [1, 0, 0] is read with alpha 1.
  out = glm::vec4(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() == 4 ? c[3].get<float>() : 1.0f);
  return true;
}

// "color": [{"time": 0, "color": [r, g, b, a]}, ...], components 0..1.
void ReadGradient(const json& entry, engine::Gradient& out, std::string_view source, std::size_t index) {
  if (!entry.contains("color")) return;
  const json& keys = entry["color"];
  // Built apart and moved into out only once every key has passed, so one bad key leaves the pen's
  // default gradient whole.
  engine::Gradient g;
  g.keys.clear();
  bool ok = keys.is_array() && !keys.empty();
  for (std::size_t k = 0; ok && k < keys.size(); ++k) {
    engine::GradientKey key;
    ok = keys[k].is_object() && keys[k].contains("time") && keys[k]["time"].is_number() &&
         keys[k].contains("color") && ReadColour(keys[k]["color"], key.color);
    if (ok) key.time = keys[k]["time"].get<float>();
    g.keys.push_back(key);
  }
  if (!ok) {
    engine::log_error(engine::cat("Catalogue ", source, " entry ", index, ": \"color\" is not a list of gradient keys"));
    return;
  }
  // Puts the keys in order of time however they were authored; stable, so keys sharing a time stay
  // in the order given.
  std::stable_sort(g.keys.begin(), g.keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  out = std::move(g);
}

}  // namespace

std::vector<BasePen> ParsePenCatalogue(const json& data, std::string_view source) {
  std::vector<BasePen> pens;
  const json* list = Entries(data, "pens", source);
  if (!list) return pens;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    BasePen pen;
    // The position serves as the number unless the entry has a valid idPen.
    pen.idPen = static_cast<int>(i);
    if (e.is_object()) {
      Read(e, "idPen", pen.idPen, source, i);
      Read(e, "price", pen.price, source, i);
      Read(e, "unlock", pen.unlock, source, i);
      Read(e, "sprPen", pen.sprPen, source, i);
      ReadGradient(e, pen.color, source, i);
    } else {
      engine::log_error(engine::cat("Catalogue ", source, " entry ", i, " is not an object"));
    }
    // Added even when the entry is not an object: if entry 1 of three is bad, entry 2 must still
    // land at index 2.
    pens.push_back(std::move(pen));
  }
  return pens;
}

std::vector<BaseEraser> ParseEraserCatalogue(const json& data, std::string_view source) {
  std::vector<BaseEraser> erasers;
  const json* list = Entries(data, "erasers", source);
  if (!list) return erasers;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    BaseEraser eraser;
    eraser.idEraser = static_cast<int>(i);
    if (e.is_object()) {
      Read(e, "idEraser", eraser.idEraser, source, i);
      Read(e, "price", eraser.price, source, i);
      Read(e, "unlock", eraser.unlock, source, i);
      Read(e, "sprEraser", eraser.sprEraser, source, i);
    } else {
      engine::log_error(engine::cat("Catalogue ", source, " entry ", i, " is not an object"));
    }
    erasers.push_back(std::move(eraser));
  }
  return erasers;
}

std::vector<BasePen> LoadPenCatalogue() {
  auto data = engine::resources().load_json("catalogue/pens");
  return data ? ParsePenCatalogue(*data, "catalogue/pens") : std::vector<BasePen>{};
}

std::vector<BaseEraser> LoadEraserCatalogue() {
  auto data = engine::resources().load_json("catalogue/erasers");
  return data ? ParseEraserCatalogue(*data, "catalogue/erasers") : std::vector<BaseEraser>{};
}

}  // namespace progress
