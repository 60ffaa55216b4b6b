/*
 * Keeps a list of clones and treats an inactive one as free. Spawn switches on the first free
 * clone or adds one, DeSpawn switches it off and brings it home, and DeleteObject removes it for
 * good. Changes only ask for a recount, which late_update does once per frame however many there
 * were. poolSize is meant to match the length of the list, as AddClone's returned index relies on
 * it.
 */
#include "city/traffic/object_pool.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace city {

void ObjectPool::start() {
  // Spawn may get here before the engine's own call; the second call must not build the clones
  // again.
  if (started_) return;
  started_ = true;
  engine::GameObject* t = prefab.get();
  if (!t) {
    engine::Engine::current().log().warning("ObjectPool " + name() + ": no template, the pool stays empty");
    return;
  }
  prefabName = t->name;
  poolObjects.clear();
  poolObjects.reserve(static_cast<size_t>(std::max(poolSize, 1)) * 2);
  const bool wasActive = t->active_self();
  // Cloning switches the template on, so its earlier state is restored afterwards. prefabName was
  // taken before the renaming below, which keeps the prefix out of clone names.
  for (int i = 0; i < poolSize; ++i) InstantiateFromPrefab()->set_active(false);
  t->set_active(wasActive);
  if (wasActive) {
    t->name = "OriginalObject_" + t->name;
    t->set_active(false);
  }
  CountActiveClones();
}

engine::GameObject* ObjectPool::InstantiateFromPrefab() {
  engine::GameObject* t = prefab.get();
  t->set_active(true);
  engine::GameObject* clone =
      engine::instantiate(*t, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &game_object());
  poolObjects.emplace_back(clone);
  clone->transform().set_local_position(glm::vec3(0.0f));
  // The number is the pool size, not an index: a pool of 10 names its first ten clones _10, and so
  // is the first one added later, as AddClone raises poolSize afterwards.
  clone->name = prefabName + "_" + std::to_string(poolSize);
  return clone;
}

int ObjectPool::AddClone(bool startActive) {
  engine::GameObject* clone = InstantiateFromPrefab();
  ++poolSize;
  clone->set_active(startActive);
  prefab->set_active(false);
  return poolSize - 1;
}

engine::GameObject* ObjectPool::Spawn() {
  if (!started_) start();
  if (!prefab.get()) return nullptr;
  engine::GameObject* found = nullptr;
  const int n = std::min(poolSize, static_cast<int>(poolObjects.size()));
  for (int i = 0; i < n; ++i) {
    engine::GameObject* g = poolObjects[static_cast<size_t>(i)].get();
    if (g && !g->active_self()) {
      found = g;
      break;
    }
  }
  if (found) {
    found->set_active(true);
  } else {
    found = poolObjects[static_cast<size_t>(AddClone(true))].get();
  }
  CountActiveClones();
  return found;
}

void ObjectPool::DeSpawn(engine::GameObject* despawnThis) {
  if (!despawnThis) return;
  if (forceDelete) {
    DeleteObject(despawnThis);
    return;
  }
  // The user may have moved the clone under another parent, so it is brought back before it is
  // switched off.
  despawnThis->transform().set_parent(&game_object(), false);
  despawnThis->transform().set_local_position(glm::vec3(0.0f));
  despawnThis->set_active(false);
  CountActiveClones();
}

void ObjectPool::DeleteObject(engine::GameObject* deleteThis) {
  if (!deleteThis) return;
  const engine::Handle h = deleteThis->handle();
  auto it = std::find_if(poolObjects.begin(), poolObjects.end(),
                         [h](const engine::Ref<engine::GameObject>& r) { return r.handle() == h; });
  if (it != poolObjects.end()) poolObjects.erase(it);
  // Out of sight at once; the object itself goes at the frame's end.
  deleteThis->set_active(false);
  engine::destroy(deleteThis);
  --poolSize;
  if (poolSize <= 0 && prefab.get()) {
    // Zero first, so that AddClone leaves poolSize at 1.
    poolSize = 0;
    AddClone(false);
  }
  CountActiveClones();
}

void ObjectPool::late_update() {
  if (countPending_) Count();
}

void ObjectPool::Count() {
  countPending_ = false;
  int n = 0;
  const int size = std::min(poolSize, static_cast<int>(poolObjects.size()));
  for (int i = 0; i < size; ++i) {
    const engine::GameObject* g = poolObjects[static_cast<size_t>(i)].get();
    if (g && g->active_self() && !g->is_destroying()) ++n;
  }
  activeClones = n;
}

}  // namespace city
