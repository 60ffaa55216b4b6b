// The seven-day gift screen: days 1 to 7 with their gems, the days of this
// week already taken marked, today's gift lit; its claim button pays today's
// gems through the reward box (claim, or double with a rewarded advert). A box
// on the box stack. Main thread only.
#pragma once

#include <array>
#include <functional>

#include "engine/object.h"
#include "engine/ui.h"
#include "framework/popups/base_box.h"

namespace progress {

class OpenBox;

class LoginGiftBox : public engine::Behaviour<LoginGiftBox, framework::BaseBox> {
 public:
  static constexpr const char* PATH = "UI/Popups/LoginGiftBox";

  struct DayTile {
    engine::Ref<engine::UIImage> frame;
    engine::Ref<engine::GameObject> claimed;  // tick over a day taken
    engine::Ref<engine::GameObject> today;    // glow around the day due
  };
  std::array<DayTile, 7> days;
  engine::Ref<engine::UIButton> btnClaim;
  glm::vec4 colorTaken{0.85f, 0.87f, 0.90f, 1.0f};
  glm::vec4 colorToday{1.00f, 0.80f, 0.30f, 1.0f};
  glm::vec4 colorLater{1.00f, 1.00f, 1.00f, 1.0f};
  // Opens the reward box holding `gems` and hands it back once it is filled
  // (the scene dresses and shows the box; set where the screen is built).
  std::function<void(int gems, std::function<void(OpenBox&)> filled)> openReward;

  // Days of this week taken: 0 .. 7 (7 right after day 7 was taken today).
  static int TakenThisWeek();
  // Shows the marks and whether the claim button works.
  void Refresh();
  // Opens the reward box holding today's gems.
  void ClickClaim();

  void on_enable() override;
  void update() override;

 private:
  // Idle; a reward box asked for and loading; open and not yet paid.
  enum class Claim { Idle, Opening, Open };
  Claim claim_ = Claim::Idle;
  float opening_for_ = 0;        // seconds spent waiting for the box to load
  engine::Ref<OpenBox> reward_;  // the reward box paying today's gift, while open
};

}  // namespace progress
