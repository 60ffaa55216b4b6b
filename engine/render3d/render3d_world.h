// The engine's table of what can draw in 3D: enabled mesh renderers (not
// batched), skinned renderers, batch roots, texts, trails, lights and cameras. Components list and
// unlist themselves on enable and disable, so collecting a frame never walks
// every object. One per engine; main thread only.
#pragma once

#include <vector>

namespace engine {

class MeshRenderer;
class SkinnedMeshRenderer;
class StaticBatchRoot;
class TextMesh;
class TrailRenderer;
class Light;
class Camera;

class RenderWorld {
 public:
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<SkinnedMeshRenderer*>& skinned() const { return skinned_; }
  const std::vector<StaticBatchRoot*>& batches() const { return batches_; }
  const std::vector<TextMesh*>& texts() const { return texts_; }
  const std::vector<TrailRenderer*>& trails() const { return trails_; }
  const std::vector<Light*>& lights() const { return lights_; }
  // Enabled cameras, in the order they were enabled.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  bool empty() const {
    return renderers_.empty() && skinned_.empty() && batches_.empty() && texts_.empty() && trails_.empty();
  }

  void add(MeshRenderer& r);
  void remove(MeshRenderer& r);
  void add(SkinnedMeshRenderer& r);
  void remove(SkinnedMeshRenderer& r);
  void add(StaticBatchRoot& b);
  void remove(StaticBatchRoot& b);
  void add(TextMesh& t);
  void remove(TextMesh& t);
  void add(TrailRenderer& t);
  void remove(TrailRenderer& t);
  void add(Light& l);
  void remove(Light& l);
  void add(Camera& c);
  void remove(Camera& c);

 private:
  template <class T>
  static void table_add(std::vector<T*>& table, T& item);
  template <class T>
  static void table_remove(std::vector<T*>& table, T& item);

  std::vector<MeshRenderer*> renderers_;
  std::vector<SkinnedMeshRenderer*> skinned_;
  std::vector<StaticBatchRoot*> batches_;
  std::vector<TextMesh*> texts_;
  std::vector<TrailRenderer*> trails_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_;
};

// This engine's table.
RenderWorld& render_world();

}  // namespace engine
