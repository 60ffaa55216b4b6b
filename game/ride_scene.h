// The "Ride" scene: the city built from a fresh seed (the engine's random
// source, so --seed fixes it) with its tiles, the sky and the time of day,
// a free camera that starts at the rider's start cell, and a way back to the
// puzzle. Main thread only; built when the scene loads.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace city {
class CityMaker;
class RoadPopulator;
class TimeOfDay;
}  // namespace city

namespace game {

class FreeCamera;

// Where the free camera starts once the city is made.
enum class RideView { Street, Above, Traffic };

struct RideSceneOptions {
  // Below 0: the day runs by itself from morning; else held at this time.
  float dayTime = -1.0f;
  RideView view = RideView::Street;
  // The city's size in cells (the scene's default 400 x 200).
  int cityWidth = 400;
  int cityHeight = 200;
  // The traffic's caps (the free ride's) and whether the stand-in rider stays put.
  int maxCars = 45;
  int maxBicycles = 25;
  int maxPedestrians = 15;
  bool riderParked = false;
};

// What the builder made, for tests and tools that drive the scene.
struct RideSceneParts {
  city::CityMaker* city = nullptr;
  city::TimeOfDay* timeOfDay = nullptr;
  FreeCamera* camera = nullptr;
  city::RoadPopulator* traffic = nullptr;
};

// The options from the settings "ride.day_time", "ride.view" ("street",
// "above" or "traffic": a few storeys over the street) and "ride.rider_parked".
RideSceneOptions RideOptionsFromSettings(engine::Engine& engine);
void BuildRideScene(engine::Engine& engine);
RideSceneParts BuildRide(const RideSceneOptions& options);

// Layer of the map planes: only a map camera draws them, never the main one.
inline constexpr int kMapLayer = 6;

}  // namespace game
