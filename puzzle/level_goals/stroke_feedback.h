// StrokeFeedback: tells the player why a stroke failed, on the level's own
// pieces: the hint points it missed flash, or the walls it touched do. It
// never changes the judging or the hint. Owned by the level root; main thread only.
#pragma once

#include <vector>

#include "engine/object.h"

namespace engine {
class SpriteRenderer;
}

namespace puzzle {

class StrokeFeedback : public engine::Behaviour<StrokeFeedback> {
 public:
  static constexpr float kFlashSeconds = 0.9f;  // the whole flash
  static constexpr float kBlinkSeconds = 0.3f;  // one blink: lit for two thirds of it
  static constexpr glm::vec4 kPointColour{0.91f, 0.25f, 0.33f, 1.0f};
  static constexpr glm::vec4 kWallColour{0.91f, 0.25f, 0.33f, 0.75f};

  // Starts a flash of the given hint points and walls (objects of the level
  // on screen); an earlier flash ends first. Empty lists flash nothing.
  void Flash(std::vector<engine::Ref<engine::GameObject>> points, std::vector<engine::Ref<engine::GameObject>> walls);
  // Ends a flash at once and puts every piece back as it was.
  void Stop();

  bool flashing() const { return flashing_; }
  const std::vector<engine::Ref<engine::GameObject>>& points() const { return points_; }
  const std::vector<engine::Ref<engine::GameObject>>& walls() const { return walls_; }
  // Whether `piece` (a hint point or a wall) is lit at this moment.
  bool lit(const engine::GameObject& piece) const;

  void update() override;

 private:
  struct Saved {
    engine::Ref<engine::GameObject> piece;
    bool enabled = false;
    glm::vec4 colour{1.0f};
  };
  void Apply(bool on);
  std::vector<engine::Ref<engine::GameObject>> points_, walls_;
  std::vector<Saved> saved_;
  bool flashing_ = false;
  bool lit_ = false;
  double started_ = 0;
};

// The picture a wall flashes with: made on the wall, hidden, when missing.
engine::SpriteRenderer* WallSprite(engine::GameObject& wall);

}  // namespace puzzle
