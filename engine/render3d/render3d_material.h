// Materials for 3D drawing: a shader name and named properties (colours,
// floats, textures with offset and scale). Shared between renderers by
// std::shared_ptr; batching and instancing group draws by material identity.
// Main thread only; properties set between frames show in the next frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render3d/render3d_texture.h"

namespace engine {

// Shaders the renderer knows: "Lit" (sun, ambient, shadows, fog, emission),
// "Unlit" (colour times texture times _TintColor, fogged), "Transparent"
// (unlit, alpha blended, drawn after the opaque ones, no depth write).
// Any other name draws as "Lit".
inline constexpr std::string_view kShaderLit = "Lit";
inline constexpr std::string_view kShaderUnlit = "Unlit";
inline constexpr std::string_view kShaderTransparent = "Transparent";

class Material {
 public:
  explicit Material(std::string shader = std::string(kShaderLit));
  // A copy is a new material (its own id, so it batches apart) with the same properties.
  Material(const Material& other);
  Material& operator=(const Material& other);

  std::string name;
  std::string shader;
  // Renderers with this material and the same mesh draw as one instanced call.
  bool enable_instancing = false;
  // Lower queues draw first (opaque 2000, transparent 3000 by default).
  int render_queue() const;
  void set_render_queue(int queue) { render_queue_ = queue; }

  // Colours: "_Color" (base, white by default), "_EmissionColor" (black),
  // "_TintColor" (white). An unknown name reads as transparent black.
  void set_color(std::string_view property, const glm::vec4& c);
  glm::vec4 get_color(std::string_view property) const;
  void set_float(std::string_view property, float v);
  float get_float(std::string_view property, float fallback = 0.0f) const;
  bool has_property(std::string_view property) const;

  // Textures: "_MainTex" is the base colour texture (the palette);
  // "_EmissionMap", when set, is what glows (times "_EmissionColor"), read
  // through the uv set the float "_EmissionUV" names (0 or 1). Without it
  // the base texture glows wherever it is drawn.
  void set_texture(std::string_view property, TextureBinding t);
  const TextureBinding* get_texture(std::string_view property) const;
  void set_texture_offset(std::string_view property, const glm::vec2& offset);
  glm::vec2 get_texture_offset(std::string_view property) const;
  void set_texture_scale(std::string_view property, const glm::vec2& scale);
  glm::vec2 get_texture_scale(std::string_view property) const;

  // Shorthands for the base properties.
  glm::vec4 color() const { return get_color("_Color"); }
  void set_color(const glm::vec4& c) { set_color("_Color", c); }
  glm::vec2 main_texture_offset() const { return get_texture_offset("_MainTex"); }
  void set_main_texture_offset(const glm::vec2& o) { set_texture_offset("_MainTex", o); }

  uint64_t id() const { return id_; }

 private:
  struct TextureSlot {
    TextureBinding binding;
    glm::vec2 offset{0};
    glm::vec2 scale{1};
  };
  std::map<std::string, glm::vec4, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
  int render_queue_ = -1;
  uint64_t id_ = 0;
};

}  // namespace engine
