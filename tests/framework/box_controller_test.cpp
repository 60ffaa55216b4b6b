// Stacked boxes: drawing order on the stack, the back key through it, boxes
// kept out of it, saved boxes and the debug listing.
#include "framework/popups/box_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "framework/popups/base_box.h"
#include "framework/popups/base_scene.h"
#include "tests/support/engine_fixture.h"

namespace sample {
// Two box types without behaviour of their own. A box is identified by its full type name, so the
// saved-box test needs two types to get two identifiers.
class PlainBox : public engine::Behaviour<PlainBox, framework::BaseBox> {};
class OtherBox : public engine::Behaviour<OtherBox, framework::BaseBox> {};
class EscapeScene : public engine::Behaviour<EscapeScene, framework::BaseScene> {
 public:
  // Counts the back keys that reach the scene, which happens when no box takes them.
  int escapes = 0;
  void OnEscapeWhenStackBoxEmpty() override { ++escapes; }
};
}  // namespace sample

namespace {

using framework::BaseBox;
using framework::BoxController;

// Creates the controller before each test and runs it past the frames in which the back key is
// still held off. Boxes from make_box have no animation unless asked for, so Show and Close take
// effect within the call and the stack can be checked right after.
class BoxControllerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BoxController::Instance();
    step(3);  // the controller's first frames: the back key is live after one is drawn
  }
  template <class T = sample::PlainBox>
  T* make_box(const std::string& name, bool popup = true, bool not_stack = false, bool anim = false) {
    engine::GameObject* g = engine::create_object(name);
    // Switched off before the components are added, so a box is not visible until Show is called.
    g->set_active(false);
    g->add_component<engine::Canvas>();
    T* box = g->add_component<T>();
    box->isPopup = popup;
    box->isNotStack = not_stack;
    box->isAnim = anim;
    return box;
  }
  static int order(BaseBox* b) { return b->get_component<engine::Canvas>()->sort_order; }
  BoxController& ctl() { return *BoxController::Instance(); }
  void back_key() { press_key("escape"); }
};

// Popups get a base order of 20 and 40 more for each popup below them: 20, 20 + 40 = 60, 20 + 80 =
// 100. Closing the top one leaves the lower slots as they were.
TEST_F(BoxControllerTest, ThreePopupsDrawAt20_60_100AndClosingTheTopLeavesTheOthers) {
  BaseBox* a = make_box("A");
  BaseBox* b = make_box("B");
  BaseBox* c = make_box("C");
  std::vector<int> layers;
  c->OnChangeLayer = [&](int id) { layers.push_back(id); };
  a->Show();
  b->Show();
  c->Show();
  EXPECT_EQ(order(a), 20);
  EXPECT_EQ(order(b), 60);
  EXPECT_EQ(order(c), 100);
  ASSERT_EQ(ctl().boxStack.size(), 3u);
  EXPECT_EQ(ctl().Top(), c);
  // The layer may be reported more than once, so the last value is the one that counts.
  ASSERT_FALSE(layers.empty());
  EXPECT_EQ(layers.back(), framework::SortingLayers::Id("Popup"));
  EXPECT_EQ(c->popupCanvasSettings.sortingLayerName, "Popup");
  EXPECT_EQ(c->popupCanvasSettings.planeDistance, 5.0f);

  c->Close();
  EXPECT_FALSE(c->game_object().active_self());
  ASSERT_EQ(ctl().boxStack.size(), 2u);
  EXPECT_EQ(order(a), 20);
  EXPECT_EQ(order(b), 60);
  EXPECT_EQ(ctl().Top(), b);
  EXPECT_TRUE(ctl().IsShowingPopup());
}

// A close removes the box that was closed, wherever it is, and not simply the top entry. Taking
// the top instead would drop C when B closes, and A on C's second close.
TEST_F(BoxControllerTest, ABoxClosedTwiceOrFromBelowTakesOnlyItselfOffTheStack) {
  BaseBox* a = make_box("A");
  BaseBox* b = make_box("B");
  BaseBox* c = make_box("C");
  a->Show();
  b->Show();
  c->Show();
  // The middle box closes: the top stays on the stack and keeps the back key.
  b->Close();
  ASSERT_EQ(ctl().boxStack.size(), 2u);
  EXPECT_EQ(ctl().Top(), c);
  // C moves from 100 down to 60, because its slot follows from its place among the popups that
  // remain.
  EXPECT_EQ(order(c), 60) << "the boxes left are laid out again";
  // The top closes twice (its own close and a tap on its button, say): the
  // box below stays where it was.
  c->Close();
  c->Close();
  ASSERT_EQ(ctl().boxStack.size(), 1u);
  EXPECT_EQ(ctl().Top(), a);
  EXPECT_TRUE(a->game_object().active_self());
  back_key();
  EXPECT_TRUE(ctl().IsEmptyStackBox());
  EXPECT_FALSE(a->game_object().active_self());
}

// A box that is not a popup is still stacked, but its canvas order is left alone. It comes forward
// by moving its content panel behind its siblings in the parent, here from index 0 to 1.
TEST_F(BoxControllerTest, LayeringCountsOnlyPopupsAndMovesContentPanelsLast) {
  BaseBox* a = make_box("A");
  BaseBox* panel_box = make_box("Panel", /*popup=*/false);
  engine::GameObject* parent = engine::create_object("Parent");
  engine::GameObject* content = engine::create_object("Content", parent);
  engine::create_object("Sibling", parent);
  panel_box->contentPanel = content;
  BaseBox* b = make_box("B");
  a->Show();
  panel_box->Show();
  EXPECT_EQ(content->transform().sibling_index(), 1) << "moved behind its later sibling";
  b->Show();
  EXPECT_EQ(order(a), 20);
  // B is third on the stack but the second popup, so it gets 60 and not 100.
  EXPECT_EQ(order(b), 60) << "a non-popup box takes no drawing slot";
  EXPECT_EQ(order(panel_box), 0);
}

TEST_F(BoxControllerTest, BackKeyClosesOnlyTheTopBoxOnRelease) {
  auto* scene = engine::create_object("Scene")->add_component<sample::EscapeScene>();
  BaseBox* a = make_box("A");
  BaseBox* b = make_box("B");
  a->Show();
  b->Show();
  // Press and release are fed in separate frames to show which of them closes the box.
  eng().input().feed_key("escape", true);
  step();
  EXPECT_TRUE(b->game_object().active_self()) << "the press alone does nothing";
  eng().input().feed_key("escape", false);
  step();
  EXPECT_FALSE(b->game_object().active_self());
  EXPECT_TRUE(a->game_object().active_self());
  EXPECT_EQ(ctl().boxStack.size(), 1u);
  EXPECT_EQ(scene->escapes, 0);
  // This key closes the last box and is used up by that. The scene would get the next one, pressed
  // with the stack already empty.
  back_key();
  EXPECT_FALSE(a->game_object().active_self());
  EXPECT_TRUE(ctl().IsEmptyStackBox());
  EXPECT_EQ(scene->escapes, 0) << "emptying the stack is not an escape of the scene";
}

// With an empty stack the key goes first to the saved boxes and then to the scene. The two flags
// are tried one at a time, so each is shown to block the key by itself.
TEST_F(BoxControllerTest, BackKeyWithNoBoxesReachesTheSceneUnlessHeldOff) {
  auto* scene = engine::create_object("Scene")->add_component<sample::EscapeScene>();
  int emptied = 0;
  // Stays at 0 to the end: no box is closed here, so the stack does not become empty, it is empty
  // from the start.
  ctl().actionStackEmty = [&] { ++emptied; };
  back_key();
  EXPECT_EQ(scene->escapes, 1);

  ctl().isLockEscape = true;
  back_key();
  ctl().isLockEscape = false;
  ctl().isLoadingShow = true;
  back_key();
  EXPECT_EQ(scene->escapes, 1) << "either flag keeps the back key off";
  ctl().isLoadingShow = false;

  // An entry without an action stays in the list but cannot take the key, so the scene's count
  // still goes from 1 to 2.
  ctl().AddBoxSave("saved", nullptr);
  back_key();
  EXPECT_EQ(scene->escapes, 2) << "an empty reopen action does not count as one that ran";
  int reopened = 0;
  ctl().AddBoxSave("kept", [&] { ++reopened; });
  back_key();
  EXPECT_EQ(reopened, 1);
  EXPECT_EQ(scene->escapes, 2) << "a reopened saved box takes the key";
  EXPECT_EQ(emptied, 0);
}

// The flag is not cleared by frames drawn in LoadingScene, nor by the load of the next scene
// itself. It goes after that scene's first frame, so a key meant for the loading display cannot
// act on a scene that is not yet visible.
TEST_F(BoxControllerTest, BackKeyIsOffUntilAFrameIsDrawnAfterTheLoadingScene) {
  eng().scenes().register_scene("LoadingScene", [](engine::Engine&) {});
  eng().scenes().register_scene(
      "GamePlay", [](engine::Engine&) { engine::create_object("Scene")->add_component<sample::EscapeScene>(); });
  eng().scenes().load_scene_now("LoadingScene");
  BoxController::Instance()->isLoadingShow = true;
  step(5);
  EXPECT_TRUE(ctl().isLoadingShow) << "the loading display holds the back key";
  eng().scenes().load_scene_now("GamePlay");
  EXPECT_TRUE(ctl().isLoadingShow);
  step(1);
  EXPECT_FALSE(ctl().isLoadingShow) << "cleared once the first frame of the new scene is drawn";
}

TEST_F(BoxControllerTest, BoxOutOfTheStackShowsAndHidesWithoutTouchingIt) {
  BaseBox* a = make_box("A");
  a->Show();
  BaseBox* loose = make_box("Loose", true, /*not_stack=*/true);
  // 7 is none of the slots the stack hands out, so an unchanged 7 shows that layering skipped this
  // box.
  loose->get_component<engine::Canvas>()->sort_order = 7;
  loose->Show();
  EXPECT_TRUE(loose->game_object().active_self());
  EXPECT_EQ(ctl().boxStack.size(), 1u);
  EXPECT_EQ(order(loose), 7);
  loose->Close();
  EXPECT_FALSE(loose->game_object().active_self());
  EXPECT_EQ(ctl().boxStack.size(), 1u) << "closing it pops nothing";
  EXPECT_EQ(ctl().Top(), a);
  EXPECT_EQ(order(a), 20);
}

// OnCloseBox belongs to one showing and is cleared as it runs, while the controller's own callback
// stays and runs for each close. Two closes therefore give 1 and 2.
TEST_F(BoxControllerTest, CloseCallbacksRunOnceAndTheIdentifierIsTheFullTypeName) {
  BaseBox* a = make_box("A");
  int closed = 0, any_closed = 0;
  a->OnCloseBox = [&] { ++closed; };
  ctl().actionOnClosedOneBox = [&] { ++any_closed; };
  a->Show();
  EXPECT_EQ(a->GetIDPopup(), "sample::PlainBox");
  a->Close();
  a->Show();
  a->Close();
  EXPECT_EQ(closed, 1) << "OnCloseBox is cleared when it runs";
  EXPECT_EQ(any_closed, 2);

  BaseBox* b = make_box("B");
  b->OnCloseBox = [&] { ++closed; };
  // This box was never shown, so the close action has to run from the destruction itself. The
  // frame that follows lets the destruction finish.
  b->DestroyBox();
  step();
  EXPECT_EQ(closed, 2) << "destroying a hidden box still runs its close action";
}

// The scaling follows real time, so a box opened while the game is paused still appears. The box
// leaves the screen when the closing animation has ended, about half a second after Close.
TEST_F(BoxControllerTest, AnimatedBoxScalesItsPanelOnRealTimeAndHidesWhenDone) {
  BaseBox* a = make_box("A", true, false, /*anim=*/true);
  engine::GameObject* panel = engine::create_object("Main", &a->game_object());
  // The animation scales this panel and not the box object, so it has to be set before Show.
  a->mainPanel = panel;
  eng().time().set_time_scale(0.0f);
  a->Show();
  EXPECT_EQ(panel->transform().local_scale().x, 0.0f);
  run_for(0.5f + 1.0f / 60.0f);
  EXPECT_NEAR(panel->transform().local_scale().x, 1.0f, 1e-3f) << "plays while the game time is stopped";
  a->Close();
  EXPECT_TRUE(a->game_object().active_self()) << "hidden only when the close animation ends";
  // One frame more than for opening, since the box is hidden after the animation's end.
  run_for(0.5f + 2.0f / 60.0f);
  EXPECT_FALSE(a->game_object().active_self());
  EXPECT_TRUE(ctl().IsEmptyStackBox());
}

// Saved actions are kept under the box's identifier. A second save under the same identifier does
// not replace the first, and a box set up with false is not saved at all. A scene load empties the
// stack and then runs what was saved.
TEST_F(BoxControllerTest, SavedIdentifierKeepsItsFirstActionAndReopensAfterASceneLoad) {
  eng().scenes().register_scene("S", [](engine::Engine&) {});
  std::vector<std::string> ran;
  auto* a = make_box<sample::PlainBox>("A");
  auto* b = make_box<sample::OtherBox>("B");
  a->Show();
  b->Show();
  a->InitBoxSave(true, [&] { ran.push_back("first"); });
  a->SaveBox();
  a->InitBoxSave(true, [&] { ran.push_back("second"); });
  a->SaveBox();
  b->InitBoxSave(false, [&] { ran.push_back("unsaved"); });
  b->SaveBox();
  ASSERT_EQ(ctl().lstActionSaveBox.size(), 1u);
  EXPECT_EQ(ctl().lstActionSaveBox[0].first, "sample::PlainBox");

  eng().scenes().load_scene_now("S");
  EXPECT_TRUE(ctl().IsEmptyStackBox()) << "the old scene's boxes leave the stack";
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  // The scene load destroyed the box, so the pointer must not be used again.
  a = nullptr;
  // Removal goes by identifier and needs no box. The next load then runs nothing, and the count
  // stays at 1.
  ctl().RemoveBoxSave("sample::PlainBox");
  eng().scenes().load_scene_now("S");
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(BoxControllerTest, SpaceListsTheStackBottomFirst) {
  make_box("First")->Show();
  make_box("Second")->Show();
  // Drops what Show may have logged, so the lines collected below come from the space key.
  clear_logs();
  eng().input().feed_key("space", true);
  // The list is written in the frame of the press; the release is fed afterwards so the key is not
  // left held down.
  step();
  eng().input().feed_key("space", false);
  std::vector<std::string> lines;
  for (const auto& l : logs)
    if (l.text.find("===") != std::string::npos) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{" =============== First ===============",
                                             " =============== Second ==============="}));
}

// Instance has to return the existing controller after a scene change. Building another would lose
// the stack and have two objects answer the back key.
TEST_F(BoxControllerTest, ControllerIsOnePersistentObjectNamedBoxController) {
  BoxController* c = BoxController::Instance();
  EXPECT_EQ(c->game_object().name, "BoxController");
  eng().scenes().register_scene("S", [](engine::Engine&) {});
  eng().scenes().load_scene_now("S");
  step();
  EXPECT_EQ(BoxController::Instance(), c);
  // The pointer check alone would miss a second controller made beside the first, so the objects
  // are counted too.
  EXPECT_EQ(engine::find_objects_of_type<BoxController>().size(), 1u);
  EXPECT_EQ(BoxController::BASE_INDEX_LAYER, 20);
}

}  // namespace
