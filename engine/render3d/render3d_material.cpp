/*
 * Stores a material's colours, floats and texture slots in maps keyed by property name, next to an
 * id that tells materials apart. Setters create a missing entry, while getters fall back to a
 * default and never insert. Texture, offset and scale share one slot per name, so they can be set
 * in any order.
 */
#include "engine/render3d/render3d_material.h"

#include <atomic>

namespace engine {

namespace {
uint64_t next_material_id() {
  // Counting starts at 1, so no material gets the 0 that id_ defaults to. Relaxed ordering is
  // enough because only uniqueness matters.
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Material::Material(std::string shader_name) : shader(std::move(shader_name)), id_(next_material_id()) {
  colors_["_Color"] = glm::vec4(1);
  colors_["_EmissionColor"] = glm::vec4(0, 0, 0, 1);
  colors_["_TintColor"] = glm::vec4(1);
}

Material::Material(const Material& o)
    : name(o.name),
      shader(o.shader),
      enable_instancing(o.enable_instancing),
      colors_(o.colors_),
      floats_(o.floats_),
      textures_(o.textures_),
      render_queue_(o.render_queue_),
      id_(next_material_id()) {}

// Takes over the properties but keeps this material's id_, so its identity survives the
// assignment, unlike in the copy constructor.
Material& Material::operator=(const Material& o) {
  if (this == &o) return *this;
  name = o.name;
  shader = o.shader;
  enable_instancing = o.enable_instancing;
  colors_ = o.colors_;
  floats_ = o.floats_;
  textures_ = o.textures_;
  render_queue_ = o.render_queue_;
  return *this;
}

int Material::render_queue() const {
  // A negative value means no explicit queue: the shader name then decides, and is read on each
  // call, so changing the shader also moves the default.
  if (render_queue_ >= 0) return render_queue_;
  return shader == kShaderTransparent ? 3000 : 2000;
}

void Material::set_color(std::string_view p, const glm::vec4& c) {
  // The maps compare with std::less<>, so this lookup needs no temporary string; one is built only
  // when the property is new.
  auto it = colors_.find(p);
  if (it == colors_.end()) colors_.emplace(std::string(p), c);
  else it->second = c;
}

glm::vec4 Material::get_color(std::string_view p) const {
  auto it = colors_.find(p);
  return it == colors_.end() ? glm::vec4(0) : it->second;
}

void Material::set_float(std::string_view p, float v) {
  auto it = floats_.find(p);
  if (it == floats_.end()) floats_.emplace(std::string(p), v);
  else it->second = v;
}

float Material::get_float(std::string_view p, float fallback) const {
  auto it = floats_.find(p);
  return it == floats_.end() ? fallback : it->second;
}

bool Material::has_property(std::string_view p) const {
  return colors_.find(p) != colors_.end() || floats_.find(p) != floats_.end() || textures_.find(p) != textures_.end();
}

void Material::set_texture(std::string_view p, TextureBinding t) {
  auto it = textures_.find(p);
  if (it == textures_.end()) it = textures_.emplace(std::string(p), TextureSlot{}).first;
  it->second.binding = std::move(t);
}

const TextureBinding* Material::get_texture(std::string_view p) const {
  auto it = textures_.find(p);
  // A slot made by setting just an offset or scale has no texture yet and reads as null here,
  // though has_property already reports the name.
  return it == textures_.end() || it->second.binding.empty() ? nullptr : &it->second.binding;
}

void Material::set_texture_offset(std::string_view p, const glm::vec2& offset) {
  auto it = textures_.find(p);
  if (it == textures_.end()) it = textures_.emplace(std::string(p), TextureSlot{}).first;
  it->second.offset = offset;
}

glm::vec2 Material::get_texture_offset(std::string_view p) const {
  auto it = textures_.find(p);
  return it == textures_.end() ? glm::vec2(0) : it->second.offset;
}

void Material::set_texture_scale(std::string_view p, const glm::vec2& scale) {
  auto it = textures_.find(p);
  if (it == textures_.end()) it = textures_.emplace(std::string(p), TextureSlot{}).first;
  it->second.scale = scale;
}

glm::vec2 Material::get_texture_scale(std::string_view p) const {
  auto it = textures_.find(p);
  return it == textures_.end() ? glm::vec2(1) : it->second.scale;
}

}  // namespace engine
