// StrokeFeedback: tells the player why a stroke failed, on the level's own
// pieces: the hint points it missed flash, or the walls it touched do; a
// stroke that did not fit the shape (too much ink, off the shape, the wrong
// part rubbed, too short) also shows its short text on the board. It never
// changes the judging or the hint. Owned by the level root; main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "puzzle/level_goals/shape_rule.h"
#include "puzzle/level_goals/type_level.h"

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
  static constexpr float kTextSeconds = 1.6f;  // the shape text stays up this long

  // Starts a flash of the given hint points and walls (objects of the level
  // on screen) and, for a stroke that did not fit the shape, shows its text;
  // an earlier flash ends first. Empty lists and a fitting stroke show nothing.
  void Flash(std::vector<engine::Ref<engine::GameObject>> points, std::vector<engine::Ref<engine::GameObject>> walls,
             ShapeVerdict verdict = ShapeVerdict::Fits, TypeLevel type = TypeLevel::Draw);
  // The text shown for a verdict in a level of `type` (empty for a fitting stroke).
  static std::string TextFor(ShapeVerdict verdict, TypeLevel type);
  // Ends a flash at once and puts every piece back as it was.
  void Stop();

  bool flashing() const { return flashing_; }
  // The shape text on the board, or empty.
  const std::string& text() const { return text_; }
  const std::vector<engine::Ref<engine::GameObject>>& points() const { return points_; }
  const std::vector<engine::Ref<engine::GameObject>>& walls() const { return walls_; }
  // Whether `piece` (a hint point or a wall) is lit at this moment.
  bool lit(const engine::GameObject& piece) const;

  void update() override;
  void on_destroy() override;

 private:
  struct Saved {
    engine::Ref<engine::GameObject> piece;
    bool enabled = false;
    glm::vec4 colour{1.0f};
  };
  void Apply(bool on);
  std::vector<engine::Ref<engine::GameObject>> points_, walls_;
  std::vector<Saved> saved_;
  void ShowText(bool on);
  std::string text_;
  bool flashing_ = false;
  bool lit_ = false;
  double started_ = 0;
};

// The picture a wall flashes with: made on the wall, hidden, when missing.
engine::SpriteRenderer* WallSprite(engine::GameObject& wall);

}  // namespace puzzle
