// What the last frame drew in 3D, counted by the engine's culling, LOD and
// batching, so the headless backend and the window report the same numbers.
// Read after a frame (Engine::run_frame); main thread only.
#pragma once

#include <cstdint>

namespace engine {

struct RenderStats {
  // Colour passes of every camera (screen and render textures).
  int draw_calls = 0;
  int64_t triangles = 0;
  // The sun's shadow pass, counted apart.
  int shadow_draw_calls = 0;
  int64_t shadow_triangles = 0;
  int cameras = 0;
  // Renderers drawn on their own, and those the view frustum left out.
  int visible_renderers = 0;
  int culled_renderers = 0;
  // Batch chunks drawn and left out by the frustum.
  int visible_chunks = 0;
  int culled_chunks = 0;
  // Renderers in view (batched or not) hidden because their LOD group is too
  // small on screen; out of view they count as culled renderers or chunks.
  int culled_by_lod = 0;
  // Draw calls that drew more than one instance.
  int instanced_draw_calls = 0;
  // Skinned meshes: their draw calls (colour passes, included in draw_calls)
  // and the bone matrices posed for them.
  int skinned_draw_calls = 0;
  int skinned_renderers = 0;
  int bones = 0;

  void add(const RenderStats& o);
  bool operator==(const RenderStats&) const = default;
};

// The counts of the last frame drawn (all zero before the first).
const RenderStats& render_stats();

}  // namespace engine
