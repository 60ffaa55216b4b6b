// The "BikeTrack" scene: a test track for the bikes (flat ground, a kerb, a
// ramp, a wall, a long straight) with the ride bike at the start. Main thread
// only; built when the scene loads.
#pragma once

namespace engine {
class Engine;
}

class PlayerController;

namespace game {

// Where the track's pieces are (world units, the straight runs along +z).
struct BikeTrackLayout {
  static constexpr float kKerbZ = 20;
  static constexpr float kRampZ = 40;      // foot of the ramp
  static constexpr float kWallLaneX = 30;  // a lane of its own ending at the wall
  static constexpr float kWallZ = 150;
};

void BuildBikeTrackScene(engine::Engine& engine);
// The ground, kerb, ramp and wall, without a bike (tests place their own).
void BuildBikeTrack();

}  // namespace game
