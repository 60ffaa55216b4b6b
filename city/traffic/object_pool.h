// A fixed set of clones of one template, switched on and off instead of being
// made and destroyed: road pieces, agents and later the rider's avatars.
// Grows by one clone when every clone is in use and never becomes empty.
// A component on the pool's object (the clones live under it); main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace city {

class ObjectPool : public engine::Behaviour<ObjectPool> {
 public:
  engine::Ref<engine::GameObject> prefab;  // the template
  int activeClones = 0;                    // active clones, counted at the end of the frame after a change
  std::vector<engine::Ref<engine::GameObject>> poolObjects;  // the clones, in creation order
  int poolSize = 1;
  std::string prefabName = "clone";  // base name of the clones (the template's name once started)
  bool forceDelete = false;          // a returned object is destroyed instead of kept

  void start() override;
  void late_update() override;

  // Clones the template under the pool's object and names the clone after
  // the current pool size.
  engine::GameObject* InstantiateFromPrefab();
  // One more clone, active or not; returns its index.
  int AddClone(bool startActive);
  // The first free clone, or a new one when none is free.
  engine::GameObject* Spawn();
  // Back into the pool (or destroyed with forceDelete).
  void DeSpawn(engine::GameObject* despawnThis);
  // Out of the pool for good; a pool left empty gets a fresh inactive clone.
  void DeleteObject(engine::GameObject* deleteThis);
  // Asks for activeClones to be counted when this frame ends.
  void CountActiveClones() { countPending_ = true; }
  void CountNextFrame() { countPending_ = true; }
  bool started() const { return started_; }

 private:
  void Count();
  bool countPending_ = false;
  bool started_ = false;
};

}  // namespace city
