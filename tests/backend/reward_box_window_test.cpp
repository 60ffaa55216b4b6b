// The free-gem popup, the reward box and the level screen's gift button in a
// real window under Xvfb: the ladder's slots are drawn, the box's cells come
// out of the chest when it opens, a click on the claim button pays them, and
// the gift button shows while today's gift waits and opens it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/assets/image_io.h"
#include "framework/popups/base_box.h"
#include "framework/popups/box_controller.h"
#include "game/gameplay_widgets.h"
#include "game/gem_box_animator.h"
#include "game/gem_reward_box.h"
#include "progress/daily_login/login_gift_box.h"
#include "progress/gems_rewards/item_ads_gem.h"
#include "progress/gems_rewards/open_box.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "tests/backend/desktop_harness.h"
#include "tests/backend/level_screen_boot.h"

namespace backendtest {
namespace {

using RewardBoxWindow = XDisplayTest;

// Pixels of the element's screen rect within `tol` of `colour`.
int pixels_near(const Frame& f, const engine::GameObject& g, const glm::vec4& colour, float tol = 0.1f) {
  const engine::Rect r = g.get_component<engine::UIRect>()->screen_rect();
  return f.count_near(glm::ivec2(r.min), glm::ivec2(r.max), colour, tol);
}

TEST_F(RewardBoxWindow, TheFreeGemSlotsAndTheRewardBoxCellsAreDrawnAndAClickClaims) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  progress::UserData& record = progress::UserDataManager::Instance().GetService();
  record.StarRateGame = 5;  // no rate request on top

  // The ladder three slots in: three taken, the fourth due.
  record.Count_Ads_Gem = 3;
  gpm->OpenFreeGem();
  de.step(25);
  const Frame ladder = de.capture();
  keep_screenshot(ladder, "free_gem_popup.png");
  ASSERT_EQ(gpm->listItemAdsGems.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    progress::itemAdsGem& slot = *gpm->listItemAdsGems[static_cast<size_t>(i)];
    // A taken slot shows the green tick; the others their gem picture.
    if (i < 3) {
      EXPECT_GT(pixels_near(ladder, *slot.imgClaimed, game::ui::colour::Green), 400) << i;
    } else {
      EXPECT_LT(pixels_near(ladder, *slot.imgIconGem, game::ui::colour::Green, 0.05f), 50) << i;
    }
  }
  gpm->CloseFreeGem();
  de.step(15);

  game::ShowRewardBox([](progress::OpenBox& b) { b.InitObject(3, {0, 0, 1}, {"x50", "x100", "x1"}); });
  de.step(20);  // loaded and opening: the chest shakes, no cells yet
  progress::OpenBox* box = game::ExistingRewardBox();
  ASSERT_NE(box, nullptr);
  const Frame closed = de.capture();
  for (const progress::itemBox& cell : box->listITemBox)
    EXPECT_EQ(pixels_near(closed, *cell.cell, game::ui::colour::Gold, 0.05f), 0) << "no cell before the lid opens";

  de.step(static_cast<int>(game::GemBoxAnimator::kOpenSeconds * 60) + 20);
  ASSERT_EQ(box->anim->Current(), progress::BoxAnimator::kEnd);
  const Frame open = de.capture();
  keep_screenshot(open, "reward_box.png");
  for (const progress::itemBox& cell : box->listITemBox) {
    // Each cell: its gold rim, its picture and its count.
    EXPECT_GT(pixels_near(open, *cell.cell, game::ui::colour::Gold, 0.05f), 1000);
    EXPECT_GT(pixels_near(open, cell.txtCount->game_object(), game::ui::colour::Ink, 0.1f), 80);
  }
  EXPECT_GT(pixels_near(open, box->listITemBox[0].imgItem->game_object(), game::ui::colour::Teal, 0.12f), 300)
      << "the gem cell shows a gem";

  // Click the claim button as a player would.
  const int gems = record.Gem;
  const engine::Rect r = box->btnClaim->get_component<engine::UIRect>()->screen_rect();
  const int height = de.eng().input().screen_height();
  const glm::ivec2 at(static_cast<int>(r.center().x), height - static_cast<int>(r.center().y));
  push_motion(at.x, at.y);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at.x, at.y);
  de.step(2);
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at.x, at.y);
  de.step(2);
  EXPECT_EQ(record.Gem, gems + 150);
}

TEST_F(RewardBoxWindow, OneRewardStandsInTheMiddleOfTheBoxAndTwoStandEitherSide) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  progress::UserDataManager::Instance().GetService().StarRateGame = 5;
  struct Case {
    int count;
    std::vector<int> ids;
    std::vector<std::string> values;
  } cases[] = {{1, {0}, {"x50"}}, {2, {0, 1}, {"x50", "x1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    game::ShowRewardBox([&](progress::OpenBox& b) { b.InitObject(c.count, c.ids, c.values); });
    de.step(20 + static_cast<int>(game::GemBoxAnimator::kOpenSeconds * 60) + 20);
    progress::OpenBox* box = game::ExistingRewardBox();
    ASSERT_NE(box, nullptr);
    const Frame f = de.capture();
    const engine::Rect row = box->rewardtransform.get()->get_component<engine::UIRect>()->screen_rect();
    const int mid = static_cast<int>(std::lround(row.center().x));
    // The cells' gold rims: as much of them left of the box's middle as right of it.
    const int left = f.count_near({static_cast<int>(row.min.x), static_cast<int>(row.min.y)}, {mid, static_cast<int>(row.max.y)},
                                  game::ui::colour::Gold, 0.05f);
    const int right = f.count_near({mid, static_cast<int>(row.min.y)}, {static_cast<int>(row.max.x), static_cast<int>(row.max.y)},
                                   game::ui::colour::Gold, 0.05f);
    EXPECT_GT(left + right, 500) << "no cell drawn";
    EXPECT_NEAR(left, right, (left + right) * 0.08f) << "the rewards are not centred";
    if (c.count == 1) keep_screenshot(f, "reward_box_single.png");
    box->get_component<framework::BaseBox>()->Close();
    de.step(40);
  }
}

TEST_F(RewardBoxWindow, TheGiftButtonShowsOnTheLevelScreenWhileTodaysGiftWaitsAndAClickOpensTheGift) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  puzzle::GamePlayManager* gpm = boot_to_level_screen(de);
  ASSERT_TRUE(gpm) << "the game never came up";
  EXPECT_EQ(engine::find("Canvas/BtnLoginGift"), nullptr) << "a first day has no gift";
  // A returning player who closed today's gift unclaimed.
  progress::UserDataManager::Instance().GetService().Count_Login_Day = 2;
  de.step(30);
  engine::GameObject* button = engine::find("Canvas/BtnLoginGift");
  ASSERT_NE(button, nullptr);
  const Frame f = de.capture();
  keep_screenshot(f, "level_screen_gift_waiting.png");
  EXPECT_GT(pixels_near(f, *button, game::ui::colour::Gold, 0.08f), 1500) << "the button is drawn";
  // It clears the top row: the level title and the two round buttons.
  {
    const engine::Rect a = button->get_component<engine::UIRect>()->screen_rect();
    const engine::Rect b = gpm->textLevel->get_component<engine::UIRect>()->screen_rect();
    EXPECT_TRUE(a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y);
    for (const char* name : {"Canvas/BtnSetting", "Canvas/BtnSelectLevel"}) {
      engine::GameObject* other = engine::find(name);
      ASSERT_NE(other, nullptr) << name;
      const engine::Rect c = other->get_component<engine::UIRect>()->screen_rect();
      EXPECT_TRUE(a.max.y <= c.min.y || c.max.y <= a.min.y) << name;
    }
  }
  const engine::Rect r = button->get_component<engine::UIRect>()->screen_rect();
  const int height = de.eng().input().screen_height();
  const glm::ivec2 at(static_cast<int>(r.center().x), height - static_cast<int>(r.center().y));
  push_motion(at.x, at.y);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at.x, at.y);
  de.step(2);
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at.x, at.y);
  de.step(20);
  framework::BoxController* boxes = framework::BoxController::Existing();
  ASSERT_TRUE(boxes && boxes->Top()) << "the click opens the gift screen";
  EXPECT_NE(boxes->Top()->game_object().get_component<progress::LoginGiftBox>(), nullptr);
}

}  // namespace
}  // namespace backendtest
