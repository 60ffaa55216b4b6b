// Resources by path under the asset folder: texts, JSON and templates.
// "GPlayLevel/Level3" finds assets/GPlayLevel/Level3.json (or .txt, or the
// exact name). Templates are objects built once from a registered builder
// and cloned on request. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/ref.h"

namespace engine {

class GameObject;

class Resources {
 public:
  explicit Resources(std::filesystem::path root = {}) : root_(std::move(root)) {}
  const std::filesystem::path& root() const { return root_; }
  void set_root(std::filesystem::path root) { root_ = std::move(root); }

  // The file for a resource path, if one exists. Paths may not leave the root.
  std::optional<std::filesystem::path> locate(std::string_view path) const;
  bool exists(std::string_view path) const { return locate(path).has_value() || has_template(path); }
  std::optional<std::string> load_text(std::string_view path) const;
  // The parsed JSON; a missing or broken file logs one error line (path and reason).
  std::optional<nlohmann::json> load_json(std::string_view path) const;

  // Builder of a template: it fills `root` (an inactive object outside every
  // scene) and may read the JSON at the same path, if the file exists.
  using TemplateBuilder = std::function<void(GameObject& root, const nlohmann::json* data)>;
  void register_template(std::string path, TemplateBuilder builder);
  bool has_template(std::string_view path) const;
  // The template object, built on first use; nullptr when unknown.
  GameObject* load_template(std::string_view path);
  void clear_templates();

 private:
  std::filesystem::path root_;
  std::map<std::string, TemplateBuilder, std::less<>> builders_;
  std::map<std::string, Ref<GameObject>, std::less<>> built_;
};

Resources& resources();

}  // namespace engine
