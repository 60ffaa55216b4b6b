/*
 * Looks up values in a parsed JSON tree by dotted key and converts them to the types the template
 * builders need. Each typed reader goes through find, checks the JSON type before converting, and
 * falls back to the caller's default. A missing key is silent, while a present value of the wrong
 * kind is reported through wrong. The tree is held by pointer, so it has to outlive the reader.
 */
#include "puzzle/drawing_tool/template_data.h"

#include "engine/core/log.h"

namespace puzzle {

namespace {
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool ParseHexColour(std::string_view s, glm::vec4& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Starts with alpha 1, which stays when the text has six digits. "#ff8000" runs three rounds and
  // gives (1, 128 / 255 or about 0.502, 0, 1); eight digits add a fourth round for alpha.
  glm::vec4 c(1.0f);
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    c[static_cast<int>(i)] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Written only after each digit has parsed, so a failure leaves the caller's colour as it was.
  out = c;
  return true;
}

// Walks one object level per dot: "body.type" finds "body" in the root, then "type" inside it. A
// missing part, or a step into something that is not an object, gives null. The result points into
// the caller's tree. A key that itself contains a dot can't be reached.
const nlohmann::json* TemplateData::find(std::string_view key) const {
  if (!data_ || !data_->is_object()) return nullptr;
  const nlohmann::json* at = data_;
  size_t start = 0;
  while (true) {
    const size_t dot = key.find('.', start);
    const std::string part(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (!at->is_object()) return nullptr;
    auto it = at->find(part);
    if (it == at->end()) return nullptr;
    at = &*it;
    if (dot == std::string_view::npos) return at;
    start = dot + 1;
  }
}

void TemplateData::wrong(std::string_view key, const char* expected) const {
  engine::log_error(engine::cat("Template ", path_, ": field '", key, "' ", expected, "; the default is used"));
}

std::string TemplateData::text(std::string_view key, std::string_view fallback) const {
  const nlohmann::json* v = find(key);
  // Null here means the key is absent. An explicit JSON null is a found value, so it fails the
  // type check below and is logged.
  if (!v) return std::string(fallback);
  if (!v->is_string()) {
    wrong(key, "expected a text");
    return std::string(fallback);
  }
  return v->get<std::string>();
}

float TemplateData::number(std::string_view key, float fallback) const {
  const nlohmann::json* v = find(key);
  if (!v) return fallback;
  if (!v->is_number()) {
    wrong(key, "expected a number");
    return fallback;
  }
  return v->get<float>();
}

int TemplateData::integer(std::string_view key, int fallback) const {
  const nlohmann::json* v = find(key);
  if (!v) return fallback;
  // Stricter than number: 8 passes, but 8.0 is stored as a floating value and is refused rather
  // than rounded.
  if (!v->is_number_integer()) {
    wrong(key, "expected a whole number");
    return fallback;
  }
  return v->get<int>();
}

bool TemplateData::flag(std::string_view key, bool fallback) const {
  const nlohmann::json* v = find(key);
  if (!v) return fallback;
  if (!v->is_boolean()) {
    wrong(key, "expected true or false");
    return fallback;
  }
  return v->get<bool>();
}

glm::vec2 TemplateData::vec2(std::string_view key, glm::vec2 fallback) const {
  const nlohmann::json* v = find(key);
  if (!v) return fallback;
  // The size is tested before the elements are indexed; a longer array is refused, not cut.
  if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
    wrong(key, "expected [x, y]");
    return fallback;
  }
  return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

glm::vec3 TemplateData::vec3(std::string_view key, glm::vec3 fallback) const {
  const nlohmann::json* v = find(key);
  if (!v) return fallback;
  if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number()) {
    wrong(key, "expected [x, y, z]");
    return fallback;
  }
  return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

glm::vec4 TemplateData::colour(std::string_view key, glm::vec4 fallback) const {
  const nlohmann::json* v = find(key);
  if (!v) return fallback;
  glm::vec4 c;
  // A text that doesn't parse falls through both forms to the single error line at the end. Array
  // components are taken as they are, with no clamping to 0..1.
  if (v->is_string() && ParseHexColour(v->get<std::string>(), c)) return c;
  if (v->is_array() && v->size() == 4) {
    bool ok = true;
    for (auto& e : *v) ok = ok && e.is_number();
    if (ok) return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
  }
  wrong(key, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
  return fallback;
}

}  // namespace puzzle
