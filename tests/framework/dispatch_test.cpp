// Timed helpers, the main-thread queue and the small scene helpers.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/render2d/render.h"
#include "framework/dispatch/call_back_main_thread_back.h"
#include "framework/dispatch/disable_me.h"
#include "framework/dispatch/helper.h"
#include "framework/dispatch/match_width.h"
#include "framework/dispatch/splash.h"
#include "tests/support/engine_fixture.h"

namespace {

using framework::Helper;

// An empty behaviour that exists to carry the routines under test, since a routine is started on a
// component.
class Host : public engine::Behaviour<Host> {};

class DispatchTest : public testsupport::EngineTest {
 protected:
  // Creates the host on first use and then returns the same pointer. Once a test has destroyed the
  // host's object, it must not call this again, because the cached pointer is not cleared.
  Host* host() {
    if (!host_) host_ = engine::create_object("host")->add_component<Host>();
    return host_;
  }

 private:
  Host* host_ = nullptr;
};

TEST_F(DispatchTest, GameTimeActionWaitsWhileTimeStandsStillRealTimeDoesNot) {
  eng().time().set_time_scale(0);
  int game = 0, real = 0;
  host()->start_routine(Helper::StartAction([&] { ++game; }, 0.3f));
  host()->start_routine(Helper::StartActionRealTime([&] { ++real; }, 0.3f));
  // 0.25 s is short of the 0.3 s delay and the next 0.1 s passes it, so the real-time action fires
  // between the two checks.
  run_for(0.25f);
  EXPECT_EQ(real, 0);
  run_for(0.1f);
  EXPECT_EQ(real, 1);
  run_for(5.0f);
  EXPECT_EQ(game, 0) << "game time stands still at time scale 0";
  EXPECT_EQ(real, 1) << "once";
  eng().time().set_time_scale(1);
  // The 5 s spent at scale 0 added nothing to the game-time wait. It still needs its full 0.3 s,
  // so 0.25 s is too short and 0.35 s is enough.
  run_for(0.25f);
  EXPECT_EQ(game, 0);
  run_for(0.1f);
  EXPECT_EQ(game, 1);
}

TEST_F(DispatchTest, ConditionActionRunsOnceTheConditionHolds) {
  bool ready = false;
  int runs = 0;
  host()->start_routine(Helper::StartAction([&] { ++runs; }, [&] { return ready; }));
  // Ten frames with the condition false show that the routine keeps polling without running the
  // action.
  step(10);
  EXPECT_EQ(runs, 0);
  ready = true;
  step(3);
  EXPECT_EQ(runs, 1);
}

TEST_F(DispatchTest, FixedStepThreadWithStopPointAtZeroStopsAfterTheFirstStep) {
  int action = 0, stop = 0;
  // The stop point is the second argument less one: 1.0 gives 0 here and 1.1 gives 0.1 s below.
  // The first step is already past 0, so the stop callback runs and the action does not.
  host()->start_routine(Helper::StartThread([&] { ++action; }, 1.0f, [&] { ++stop; }));
  run_for(1.0f);
  EXPECT_EQ(action, 0);
  EXPECT_EQ(stop, 1);

  // With a stop point at 0.1 s of timer the action runs at 0.02 .. 0.08.
  action = stop = 0;
  host()->start_routine(Helper::StartThread([&] { ++action; }, 1.1f, [&] { ++stop; }));
  run_for(1.0f, 0.01f);
  EXPECT_EQ(stop, 1);
  // Steps at 0.02, 0.04, 0.06 and 0.08 give four sure runs. The one at 0.10 may fall on either
  // side of the stop point.
  EXPECT_GE(action, 4);
  EXPECT_LE(action, 5);  // the fifth step lands on the stop point up to float rounding
}

TEST_F(DispatchTest, RealTimeThreadRepeatsUntilItsStopCondition) {
  eng().time().set_time_scale(0);
  int action = 0, stop = 0;
  // The action runs at 0.5, 1.0 and 1.5 s. The condition turns true with the third run but is
  // acted on at the next interval, 2.0 s, so the stop callback is absent at 1.9 s and present at
  // 2.1 s. Time scale 0 shows that the intervals are real time.
  host()->start_routine(Helper::StartThread([&] { ++action; }, [&] { return action == 3; }, [&] { ++stop; }, 0.5f));
  run_for(1.9f);
  EXPECT_EQ(action, 3);
  EXPECT_EQ(stop, 0);
  run_for(0.2f);
  EXPECT_EQ(stop, 1);
  run_for(3.0f);
  EXPECT_EQ(action, 3);
  EXPECT_EQ(stop, 1);
}

TEST_F(DispatchTest, RoutinesStopWithTheirComponentsObject) {
  int runs = 0;
  host()->start_routine(Helper::StartActionRealTime([&] { ++runs; }, 0.5f));
  // Destroyed before the 0.5 s delay is over, so the pending action is dropped along with the
  // object that carried it.
  engine::destroy(&host()->game_object());
  run_for(1.0f);
  EXPECT_EQ(runs, 0);
}

TEST_F(DispatchTest, ActionsQueuedFromAWorkerRunNextFrameInOrder) {
  framework::CallBackMainThreadBack::Initialize();
  ASSERT_TRUE(framework::CallBackMainThreadBack::IsActive());
  step();
  std::vector<std::string> ran;
  // A shared pointer to the queue, copied into the worker's lambda, so the queue stays alive for
  // as long as the worker uses it.
  std::shared_ptr<framework::MainThreadQueue> queue = framework::CallBackMainThreadBack::Queue();
  const std::thread::id main_id = std::this_thread::get_id();
  // Written by the queued actions, never by the worker's own code, so it tells which thread ran
  // them.
  bool all_on_main = true;
  std::thread worker([&, queue] {
    queue->ExecuteInUpdate([&] {
      ran.push_back("first");
      all_on_main = all_on_main && std::this_thread::get_id() == main_id;
    });
    queue->ExecuteInUpdate(nullptr);  // nothing to run: skipped
    queue->ExecuteInUpdate([&] {
      ran.push_back("second");
      all_on_main = all_on_main && std::this_thread::get_id() == main_id;
    });
  });
  // The join comes before the first look at ran. After it the three calls have been made and no
  // other thread can touch the test's locals.
  worker.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs off the main thread";
  step();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(all_on_main);
  step();
  EXPECT_EQ(ran.size(), 2u) << "each action runs once";

  // The queue survives scene loads.
  eng().scenes().register_scene("Other", [](engine::Engine&) {});
  eng().scenes().load_scene_now("Other");
  framework::CallBackMainThreadBack::InvokeInUpdate([&] { ran.push_back("third"); });
  step();
  EXPECT_EQ(ran.back(), "third");
}

TEST_F(DispatchTest, DisabledDispatcherLeavesTheQueueUntilANewOneStarts) {
  framework::CallBackMainThreadBack::Initialize();
  step();
  // Disabling the dispatcher makes instance() null, yet the static ExecuteInUpdate below still
  // accepts work: the queue does not depend on an active dispatcher.
  framework::CallBackMainThreadBack::instance()->set_enabled(false);
  EXPECT_EQ(framework::CallBackMainThreadBack::instance(), nullptr);
  int runs = 0;
  framework::CallBackMainThreadBack::ExecuteInUpdate([&] { ++runs; });
  step(3);
  EXPECT_EQ(runs, 0);
  // The new dispatcher takes over the same queue and runs the action that waited through the three
  // idle frames.
  framework::CallBackMainThreadBack::Initialize();
  step(2);
  EXPECT_EQ(runs, 1);
}

TEST_F(DispatchTest, DisableMeHidesItsObjectAfterEachEnable) {
  // Fields are set before the object first becomes active, as scene data would.
  engine::GameObject* g = engine::create_object("toast");
  g->set_active(false);
  g->add_component<framework::DisableMe>()->time = 0.5f;
  g->set_active(true);
  run_for(0.4f);
  EXPECT_TRUE(g->active_self());
  run_for(0.2f);
  EXPECT_FALSE(g->active_self());
  // Enabling again starts a fresh 0.5 s countdown, so the object is visible at 0.4 s and hidden at
  // 0.6 s, just as the first time.
  g->set_active(true);
  run_for(0.4f);
  EXPECT_TRUE(g->active_self());
  run_for(0.2f);
  EXPECT_FALSE(g->active_self());

  engine::GameObject* pooled = engine::create_object("pooled");
  pooled->set_active(false);
  auto* p = pooled->add_component<framework::DisableMe>();
  p->time = 0.1f;
  p->isPool = true;
  std::vector<engine::GameObject*> returned;
  // With isPool set, the end of the countdown calls this function in place of hiding the object.
  p->returnToPool = [&](engine::GameObject& o) { returned.push_back(&o); };
  pooled->set_active(true);
  run_for(0.2f);
  EXPECT_EQ(returned, std::vector<engine::GameObject*>{pooled});
  EXPECT_TRUE(pooled->active_self()) << "the pool decides what happens to it";
}

TEST_F(DispatchTest, MatchWidthFitsTheSceneWidthToTheScreen) {
  engine::GameObject* g = engine::create_object("Main Camera");
  auto* cam = g->add_component<engine::Camera>();
  auto* m = g->add_component<framework::MatchWidth>();
  m->sceneWidth = 10.0f;
  step();  // the screen is 540 x 960
  // Half the height that shows 10 units across 540 pixels: 10 / 540 units per pixel, times 960
  // pixels, times 0.5, which is about 8.8889.
  EXPECT_NEAR(cam->orthographic_size, 10.0f / 540.0f * 0.5f * 960.0f, 1e-5f);
  EXPECT_TRUE(logged("desiredHalfHeight 8.888889"));
  eng().input().set_screen_size(1080, 1080);
  // Init() redoes the sum for the new size. On a square screen the visible height equals the width
  // of 10, so the half height is 5.
  m->Init();
  EXPECT_FLOAT_EQ(cam->orthographic_size, 5.0f);
}

TEST_F(DispatchTest, SplashSetsTheFrameRateAndEmptiesItsBar) {
  // The rate of 30 and the bar scale of 0.7 differ from the expected results, so the checks can
  // pass only if the splash changed both.
  eng().time().set_target_frame_rate(30);
  engine::GameObject* bar = engine::create_object("fill");
  bar->transform().set_local_scale({0.7f, 1, 1});
  auto* s = engine::create_object("splash")->add_component<framework::Splash>();
  s->progressFill = bar;
  step();
  EXPECT_EQ(eng().time().target_frame_rate(), 60);
  EXPECT_EQ(s->fill(), 0.0f);
}

}  // namespace
