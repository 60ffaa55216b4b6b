/*
 * Gives a parked car a random body with matching doors. Collect first fills parallel tables of
 * meshes and hinge positions from the models; RandomizeMesh then draws one index and applies that
 * entry of each table, so body, doors and hinges stay together.
 */
#include "city/traffic/randomize_vehicle_mesh.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render3d/render3d.h"

namespace city {

namespace {

engine::MeshFilter* Part(engine::GameObject* model, const char* name) {
  engine::Transform* t = model ? model->transform().find(name) : nullptr;
  return t ? t->game_object().get_component<engine::MeshFilter>() : nullptr;
}

}  // namespace

void RandomizeVehicleMesh::RandomizeMesh() {
  if (vehicleMeshes.size() < 2) return;
  // The upper bound is exclusive, so the last entry, the spare that Collect appends, is never
  // drawn.
  const int index = engine::random().range(0, static_cast<int>(vehicleMeshes.size()) - 1);
  currentMesh = index;
  isVan = index >= vanFrom;
  if (engine::MeshFilter* f = vehicleMesh.get()) f->shared_mesh = vehicleMeshes[static_cast<size_t>(index)];
  if (!hasSeperateDoor) return;
  const size_t i = static_cast<size_t>(index);
  if (engine::MeshFilter* f = doorMesh.get(); f && i < vehicleDoors.size()) {
    f->shared_mesh = vehicleDoors[i];
    if (i < doorHinges.size()) f->transform().set_local_position(doorHinges[i]);
  }
  if (engine::MeshFilter* f = doorMeshR.get(); f && i < vehicleDoorsR.size()) {
    f->shared_mesh = vehicleDoorsR[i];
    if (i < doorHingesR.size()) f->transform().set_local_position(doorHingesR[i]);
  }
}

// Expects at least one model, the last being the van if there are several. Entries are appended
// while vanFrom counts from zero, so the tables must start empty.
void RandomizeVehicleMesh::Collect(engine::GameObject* shown, const std::vector<engine::GameObject*>& models) {
  vehicleMesh = Part(shown, "Body");
  doorMesh = Part(shown, "Door.L");
  doorMeshR = Part(shown, "Door.R");
  hasSeperateDoor = doorMesh.get() && doorMeshR.get();
  std::vector<engine::GameObject*> cars(models.begin(), models.end() - (models.size() > 1 ? 1 : 0));
  engine::GameObject* van = models.size() > 1 ? models.back() : nullptr;
  std::vector<engine::GameObject*> order;
  // Repeats the cars to fill seven slots: three cars give 0, 1, 2, 0, 1, 2, 0. The van then sits
  // at index 7 and the spare at 8, so a draw covers 0 to 7 and the van has one slot in eight.
  for (int i = 0; i < 7 && !cars.empty(); ++i) order.push_back(cars[static_cast<size_t>(i) % cars.size()]);
  vanFrom = static_cast<int>(order.size());
  if (van) order.push_back(van);
  order.push_back(order.back());  // the spare
  for (engine::GameObject* m : order) {
    engine::MeshFilter* body = Part(m, "Body");
    engine::MeshFilter* l = Part(m, "Door.L");
    engine::MeshFilter* r = Part(m, "Door.R");
    // A missing part still adds an entry, or the later indices would no longer match across the
    // tables.
    vehicleMeshes.push_back(body ? body->shared_mesh : nullptr);
    vehicleDoors.push_back(l ? l->shared_mesh : nullptr);
    vehicleDoorsR.push_back(r ? r->shared_mesh : nullptr);
    doorHinges.push_back(l ? l->transform().local_position() : glm::vec3(0));
    doorHingesR.push_back(r ? r->transform().local_position() : glm::vec3(0));
  }
}

}  // namespace city
