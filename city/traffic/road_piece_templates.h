// The templates of the traffic: one road piece per piece type (lanes and
// pavements as waypoint chains that run into the neighbouring pieces, choices
// at junctions, spawn points, street lights, parked cars) and the three
// agents (car, cyclist, pedestrian), all inactive, plus the pools that clone
// them for a populator. Built once per ride scene; main thread.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/object.h"

namespace engine {
class Material;
class Rigidbody;
}

namespace city {

class RoadPopulator;

struct TrafficArt {
  float cellSize = 20.0f;
  // Folder of the generated models (cars, bicycle, person, street light);
  // empty or missing: plain boxes.
  std::filesystem::path modelDir;
  // The city's palette material, so lamps and car lights glow with the city at night.
  std::shared_ptr<engine::Material> palette;
  bool visuals = true;  // false: colliders and waypoints only (benchmarks, soaks)
  int agentLayer = 9;
  // Parked cars and the rider: what agents stop for besides each other.
  int obstacleLayer = 10;
  // Given each pedestrian's and cyclist's person (the model's copy) and the
  // agent's body, in the model's rest pose before a clip poses it: the ride
  // rigs its ragdoll here, so the joints' zero is the rest pose.
  std::function<void(engine::GameObject& person, engine::Rigidbody& body)> rigPerson;
};

// Lane offsets from the road's centre line (cars keep right), metres at a 20 m cell.
namespace TrafficLanes {
inline constexpr float Car = 3.0f;
inline constexpr float Bicycle = 4.4f;
inline constexpr float Pavement = 8.5f;
inline constexpr float Parked = 6.4f;
}  // namespace TrafficLanes

struct TrafficTemplates {
  std::array<engine::GameObject*, 9> pieces{};  // by piece type, entry 0 empty
  engine::GameObject* car = nullptr;
  engine::GameObject* bicycle = nullptr;
  engine::GameObject* human = nullptr;
  engine::GameObject* root = nullptr;  // holds every template
};

TrafficTemplates BuildTrafficTemplates(const TrafficArt& art);

// Pools for every template under `populator`'s object, set as its pools.
void InstallTrafficPools(RoadPopulator& populator, const TrafficTemplates& templates);

}  // namespace city
