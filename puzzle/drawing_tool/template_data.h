// Reading of template data files (assets/templates/*.json): typed values by
// dotted key with a default. A value of the wrong type logs one error line
// naming the template and the key, and the default is used. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace puzzle {

class TemplateData {
 public:
  // `data` may be null (no file): every read gives its default.
  TemplateData(const nlohmann::json* data, std::string_view path) : data_(data), path_(path) {}

  std::string text(std::string_view key, std::string_view fallback) const;
  float number(std::string_view key, float fallback) const;
  int integer(std::string_view key, int fallback) const;
  bool flag(std::string_view key, bool fallback) const;
  glm::vec2 vec2(std::string_view key, glm::vec2 fallback) const;
  glm::vec3 vec3(std::string_view key, glm::vec3 fallback) const;
  // "#rrggbb" / "#rrggbbaa" or [r, g, b, a] in 0..1.
  glm::vec4 colour(std::string_view key, glm::vec4 fallback) const;
  const nlohmann::json* find(std::string_view key) const;

 private:
  void wrong(std::string_view key, const char* expected) const;
  const nlohmann::json* data_;
  std::string path_;
};

// Parses "#rrggbb" or "#rrggbbaa"; false when the text is not such a colour.
bool ParseHexColour(std::string_view text, glm::vec4& out);

}  // namespace puzzle
