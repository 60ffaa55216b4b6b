/*
 * Turns resource paths into files, text, JSON and template objects. The two loaders and
 * load_template() go through locate(), which decides what a path means on disk. A template needs
 * its builder registered first; load_template() runs that builder on demand and keeps a Ref to the
 * result, so later calls return the same object while it lives.
 */
#include "engine/assets/resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

std::optional<fs::path> Resources::locate(std::string_view path) const {
  if (path.empty() || root_.empty()) return std::nullopt;
  const fs::path rel(path);
  if (rel.is_absolute()) return std::nullopt;
  for (auto& part : rel)
    if (part == "..") return std::nullopt;  // resource paths stay inside the asset folder
  // The suffix is appended, not swapped: "a.b" is tried as "a.b.json", "a.b.txt", then "a.b", so a
  // .json file hides the others.
  for (const char* ext : {".json", ".txt", ""}) {
    fs::path p = root_ / rel;
    p += ext;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::load_text(std::string_view path) const {
  auto file = locate(path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::optional<nlohmann::json> Resources::load_json(std::string_view path) const {
  auto file = locate(path);
  if (!file) {
    log_error(cat("Resource '", path, "' not found under ", root_.string()));
    return std::nullopt;
  }
  std::ifstream in(*file);
  try {
    return nlohmann::json::parse(in);
  } catch (const std::exception& ex) {
    log_error(cat("Resource ", file->string(), " does not parse: ", ex.what()));
    return std::nullopt;
  }
}

void Resources::register_template(std::string path, TemplateBuilder builder) {
  // Forgetting the built object makes the next load_template() run the new builder. This has to
  // happen before path is moved from.
  built_.erase(path);
  builders_[std::move(path)] = std::move(builder);
}

bool Resources::has_template(std::string_view path) const { return builders_.find(path) != builders_.end(); }

GameObject* Resources::load_template(std::string_view path) {
  if (auto it = built_.find(path); it != built_.end()) {
    // A Ref that yields null falls through, and the template is built again.
    if (GameObject* g = it->second.get()) return g;
  }
  auto b = builders_.find(path);
  if (b == builders_.end()) return nullptr;
  std::optional<nlohmann::json> data;
  // Asking locate() first avoids load_json()'s error line for a template without a file. The
  // builder gets nullptr then, and also when the JSON does not parse.
  if (locate(path)) data = load_json(path);
  Registry& reg = Engine::current().objects();
  const size_t slash = path.rfind('/');
  GameObject* root = reg.create_template(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
  reg.suspend_awake();
  b->second(*root, data ? &*data : nullptr);
  reg.resume_awake();
  built_[std::string(path)] = Ref<GameObject>(root);
  return root;
}

void Resources::clear_templates() {
  built_.clear();
  builders_.clear();
}

Resources& resources() { return Engine::current().resources(); }

}  // namespace engine
