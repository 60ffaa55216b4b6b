/*
 * Keeps the per-engine lists of drawable components as raw pointers, and sums frame counters.
 * Renderers, batches, texts and trails go through the two table templates, which rely on the index
 * stored in each item; lights and cameras have no such index here and are searched linearly. The
 * lists own nothing, so a component must be removed before it is destroyed.
 */
#include "engine/render3d/render3d_world.h"
#include "engine/render3d/render3d_skinned_mesh.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render3d/render3d_renderer.h"
#include "engine/render3d/render3d_settings.h"
#include "engine/render3d/render3d_static_batching.h"
#include "engine/render3d/render3d_stats.h"
#include "engine/render3d/render3d_text_mesh.h"
#include "engine/render3d/render3d_trail_renderer.h"

namespace engine {

// Swap-remove tables: each entry knows its index, so listing and unlisting
// are constant time however many renderers a city holds.
template <class T>
void RenderWorld::table_add(std::vector<T*>& table, T& item) {
  int& index = item.table_index_;
  // A non-negative index means already listed, so a repeated add does nothing.
  if (index >= 0) return;
  index = static_cast<int>(table.size());
  table.push_back(&item);
}

template <class T>
void RenderWorld::table_remove(std::vector<T*>& table, T& item) {
  int& index = item.table_index_;
  // The slot must hold this very item; removing an unlisted one, or removing twice, only resets
  // the index and leaves other entries alone.
  if (index < 0 || index >= static_cast<int>(table.size()) || table[static_cast<size_t>(index)] != &item) {
    index = -1;
    return;
  }
  // The last entry fills the hole: removing index 1 of four moves entry 3 to 1, so table order is
  // not kept. When the item is itself the last, the next lines write its own index back, which is
  // why the reset to -1 comes at the end.
  T* last = table.back();
  table[static_cast<size_t>(index)] = last;
  last->table_index_ = index;
  table.pop_back();
  index = -1;
}

void RenderWorld::add(MeshRenderer& r) { table_add(renderers_, r); }
void RenderWorld::remove(MeshRenderer& r) { table_remove(renderers_, r); }
void RenderWorld::add(SkinnedMeshRenderer& r) { table_add(skinned_, r); }
void RenderWorld::remove(SkinnedMeshRenderer& r) { table_remove(skinned_, r); }
void RenderWorld::add(StaticBatchRoot& b) { table_add(batches_, b); }
void RenderWorld::remove(StaticBatchRoot& b) { table_remove(batches_, b); }
void RenderWorld::add(TextMesh& t) { table_add(texts_, t); }
void RenderWorld::remove(TextMesh& t) { table_remove(texts_, t); }
void RenderWorld::add(TrailRenderer& t) { table_add(trails_, t); }
void RenderWorld::remove(TrailRenderer& t) { table_remove(trails_, t); }

void RenderWorld::add(Light& l) {
  if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void RenderWorld::remove(Light& l) { lights_.erase(std::remove(lights_.begin(), lights_.end(), &l), lights_.end()); }

void RenderWorld::add(Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
// Erasing shifts the later cameras down and keeps their order; one enabled again goes to the end.
void RenderWorld::remove(Camera& c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end()); }

// Looked up through the current engine on each call, so the result depends on which engine is
// current.
RenderWorld& render_world() { return Engine::current().store().get<RenderWorld>(); }

RenderSettings& render_settings() { return Engine::current().store().get<RenderSettings>(); }

void RenderStats::add(const RenderStats& o) {
  draw_calls += o.draw_calls;
  triangles += o.triangles;
  shadow_draw_calls += o.shadow_draw_calls;
  shadow_triangles += o.shadow_triangles;
  cameras += o.cameras;
  visible_renderers += o.visible_renderers;
  culled_renderers += o.culled_renderers;
  visible_chunks += o.visible_chunks;
  culled_chunks += o.culled_chunks;
  culled_by_lod += o.culled_by_lod;
  instanced_draw_calls += o.instanced_draw_calls;
  skinned_draw_calls += o.skinned_draw_calls;
  skinned_renderers += o.skinned_renderers;
  bones += o.bones;
}

}  // namespace engine
