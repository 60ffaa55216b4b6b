// Varies a car's body whenever it is activated: one of the bodies with its
// own doors (the last entry is a spare that is never drawn). Main thread.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {
class Mesh;
class MeshFilter;
}  // namespace engine

namespace city {

class RandomizeVehicleMesh : public engine::Behaviour<RandomizeVehicleMesh> {
 public:
  std::vector<std::shared_ptr<engine::Mesh>> vehicleMeshes;
  int currentMesh = 0;
  engine::Ref<engine::MeshFilter> vehicleMesh;
  bool hasSeperateDoor = false;
  engine::Ref<engine::MeshFilter> doorMesh;   // the left door
  engine::Ref<engine::MeshFilter> doorMeshR;  // the right door
  std::vector<std::shared_ptr<engine::Mesh>> vehicleDoors, vehicleDoorsR;  // parallel to vehicleMeshes
  // Where each body's door hinges sit (the bodies differ in length).
  std::vector<glm::vec3> doorHinges, doorHingesR;
  bool isVan = false;
  int vanFrom = 7;  // entries from here on are vans

  void on_enable() override { RandomizeMesh(); }
  void RandomizeMesh();
  // Reads the bodies and doors of `models` (Body, Door.L, Door.R) into the
  // lists, showing them on `shown` (a copy of the first model); the cars are
  // repeated up to seven entries, then the van, then the spare.
  void Collect(engine::GameObject* shown, const std::vector<engine::GameObject*>& models);
};

}  // namespace city
