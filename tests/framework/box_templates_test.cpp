// Box templates: every box path loads over several frames into a box that
// shows, stacks and closes; a template without a box; and a box over the
// level screen taking the back key before the screen's own panels.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/ui/ui.h"
#include "framework/popups/box_controller.h"
#include "framework/popups/box_paths.h"
#include "framework/popups/boxes.h"
#include "framework/singletons/singleton.h"
#include "game/scenes.h"
#include "puzzle/level_flow/escape_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

using framework::BaseBox;
using framework::BoxController;
using framework::BoxPaths;

// Fixture for tests that go through the box controller. It adds nothing to the engine fixture
// beyond having the controller ready.
class BoxTemplatesTest : public testsupport::EngineTest {
 protected:
  // The engine must be up before Instance() is touched, and two frames pass so that a test body
  // starts with a controller that has already been running.
  void SetUp() override {
    EngineTest::SetUp();
    BoxController::Instance();
    step(2);
  }
  BoxController& ctl() { return *BoxController::Instance(); }
};

// Takes the six paths through the same life on one controller. An iteration ends with an empty
// stack and its box destroyed, because the next one starts from those two conditions.
TEST_F(BoxTemplatesTest, EveryBoxPathLoadsOverFramesAndShowsStacksAndCloses) {
  const struct {
    const char* path;
    // Expected result of GetIDPopup(), built from typeid so that renaming a box class cannot leave
    // a stale string here.
    std::string type;
    // Whether the template holds an object named "BtnClose". Where it is false, the test closes
    // the box with the back key instead.
    bool close_button;
  } cases[] = {
      {BoxPaths::POPUP_REWARD_BASE, framework::full_type_name(typeid(framework::PopupRewardBase)), true},
      {BoxPaths::CONFIRM_POPUP, framework::full_type_name(typeid(framework::ConfirmBox)), true},
      {BoxPaths::WAITING_BOX, framework::full_type_name(typeid(framework::WaitingBox)), false},
      {BoxPaths::WIN_BOX, framework::full_type_name(typeid(framework::WinBox)), true},
      {BoxPaths::SHOP_BOX, framework::full_type_name(typeid(framework::ShopBox)), true},
      {BoxPaths::RATE_GAME_BOX, framework::full_type_name(typeid(framework::RateGameBox)), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    BaseBox* first = nullptr;
    BaseBox* loaded = nullptr;
    int firsts = 0;
    // A null first argument means there is no instance to reuse, so a copy is made and both
    // callbacks run. They capture locals of this iteration by reference, so the steps below have
    // to deliver them before the iteration ends.
    ctl().GetBoxAsync(
        nullptr,
        [&](BaseBox* b) {
          first = b;
          ++firsts;
        },
        [&](BaseBox* b) { loaded = b; }, c.path);
    EXPECT_EQ(loaded, nullptr) << "nothing is handed back in the frame that asked";
    step(3);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(first, loaded);
    EXPECT_EQ(firsts, 1);
    EXPECT_FALSE(loaded->game_object().active_self()) << "a new copy waits for Show";
    // Loading alone does not put the box on the stack; Show() does that, as the Top() check below
    // confirms.
    EXPECT_TRUE(ctl().IsEmptyStackBox());

    loaded->Show();
    EXPECT_EQ(loaded->GetIDPopup(), c.type);
    EXPECT_EQ(ctl().Top(), loaded);
    ASSERT_NE(loaded->popupCanvas.get(), nullptr);
    EXPECT_EQ(loaded->popupCanvas->sort_order, 20);
    EXPECT_EQ(loaded->popupCanvasSettings.sortingLayerName, "Popup");
    ASSERT_NE(loaded->mainPanel.get(), nullptr);
    EXPECT_EQ(loaded->mainPanel->parent_object(), &loaded->game_object()) << "the copy's own panel";
    // The scale is checked after 0.6 s, with a tolerance of 0.001, to give the opening time to
    // settle at full size.
    run_for(0.6f);
    EXPECT_NEAR(loaded->mainPanel->transform().local_scale().x, 1.0f, 1e-3f);

    // The lookup is by name and not limited to this box, so a button left over from an earlier
    // case would be found here and break the null check below.
    engine::GameObject* close = engine::find("BtnClose");
    if (c.close_button) {
      ASSERT_NE(close, nullptr);
      close->get_component<engine::UIButton>()->click();
    } else {
      EXPECT_EQ(close, nullptr);
      press_key("escape");
    }
    // Checked before the wait: the box leaves the stack as soon as the close is handled, while its
    // object is expected to be inactive after another 0.6 s.
    EXPECT_TRUE(ctl().IsEmptyStackBox());
    run_for(0.6f);
    EXPECT_FALSE(loaded->game_object().active_self());
    // The frame after destroy() lets the removal finish before the next case searches for
    // "BtnClose".
    engine::destroy(&loaded->game_object());
    step();
  }
}

TEST_F(BoxTemplatesTest, GivenInstanceIsHandedOnAndATemplateWithoutABoxGivesNone) {
  BaseBox* loaded = nullptr;
  bool first_ran = false;
  ctl().GetBoxAsync(
      nullptr, [&](BaseBox*) {}, [&](BaseBox* b) { loaded = b; }, BoxPaths::WIN_BOX);
  step(3);
  ASSERT_NE(loaded, nullptr);
  BaseBox* again = nullptr;
  // With an instance passed in, the second callback gets that same pointer and the first one,
  // which reports new copies, stays silent.
  ctl().GetBoxAsync(
      loaded, [&](BaseBox*) { first_ran = true; }, [&](BaseBox* b) { again = b; }, BoxPaths::WIN_BOX);
  step(3);
  EXPECT_EQ(again, loaded);
  EXPECT_FALSE(first_ran) << "an existing instance is not made again";

  // The template's root gets a canvas but no BaseBox component, so it loads normally and the
  // search for a box on it finds none.
  eng().resources().register_template("UI/Popups/NotABox", [](engine::GameObject& root, const nlohmann::json*) {
    root.add_component<engine::Canvas>();
  });
  // Starts as a valid pointer, so the null check at the end proves that the callback ran and
  // delivered null.
  BaseBox* none = loaded;
  bool none_first = false;
  ctl().GetBoxAsync(
      nullptr,
      [&](BaseBox* b) {
        none_first = true;
        EXPECT_EQ(b, nullptr);
      },
      [&](BaseBox* b) { none = b; }, "UI/Popups/NotABox");
  step(3);
  EXPECT_TRUE(none_first);
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(logged("holds no box"));
}

class BoxOverLevelScreenTest : public testsupport::EngineTest {};

// Two presses of the same key have to reach two different handlers: first the box on the stack,
// then the level screen's own popup rule.
TEST_F(BoxOverLevelScreenTest, StackedBoxTakesTheBackKeyBeforeTheLevelList) {
  game::register_scenes(eng());
  ASSERT_TRUE(eng().scenes().load_scene_now("GamePlay"));
  step(3);
  puzzle::GamePlayManager& gpm = *puzzle::GamePlayManager::Instance();
  puzzle::EscapeManager& escape = *puzzle::EscapeManager::Instance();
  // Opens the level list, which EscapeManager records as the current popup. The test needs that
  // state in place before the box goes on top.
  gpm.ClickButtonSelectLevel();
  step(2);
  ASSERT_EQ(escape.currentPopup, puzzle::CurrentPopup::SelectLevel);

  BaseBox* box = nullptr;
  BoxController::Instance()->GetBoxAsync(
      nullptr, [](BaseBox*) {}, [&](BaseBox* b) { box = b; }, BoxPaths::CONFIRM_POPUP);
  step(3);
  ASSERT_NE(box, nullptr);
  box->Show();
  step(2);
  press_key("escape");
  run_for(0.6f);
  EXPECT_FALSE(box->game_object().active_self());
  EXPECT_TRUE(gpm.levelController->active_self()) << "the box took the key; the list stays";
  EXPECT_EQ(escape.currentPopup, puzzle::CurrentPopup::SelectLevel);

  // The list is now the front-most thing, so this press closes it and sets currentPopup back to
  // None.
  press_key("escape");
  run_for(0.6f);
  EXPECT_FALSE(gpm.levelController->active_self()) << "with the stack empty the screen's own rule acts";
  EXPECT_EQ(escape.currentPopup, puzzle::CurrentPopup::None);
}

}  // namespace
