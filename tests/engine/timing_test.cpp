// Routines, delayed calls and tweens: when they run and when they stop.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/easing.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Steps frames of a known length and checks which routines, named calls and tweens ran in them.
// Host is an empty component that gives routines and calls an owner, while tweens are tied to a
// game object directly. Callbacks write into locals of the test through pointers or references, so
// those locals must outlive the frames that are stepped. The usual order is to start the work,
// step past or just short of its due time, and then read the locals; the lifetime tests also check
// that the engine's own counts return to zero.
class Host : public Behaviour<Host> {};

class TimingTest : public testsupport::EngineTest {
 protected:
  Host* host() {
    // Made on first use and then kept, because tests call host() repeatedly and expect the
    // component that holds their earlier calls. The pointer is not reset, so host() must not be
    // used again after a test destroys that object.
    if (!host_) host_ = create_object("host")->add_component<Host>();
    return host_;
  }
  Host* host_ = nullptr;
};

// The parameters are copied into the coroutine's frame, but marks stays a pointer and is written
// after each wait, so the vector must live as long as the routine can run.
Routine count_seconds(std::vector<double>* marks, int n, float every) {
  for (int i = 0; i < n; ++i) {
    co_await wait_seconds(every);
    marks->push_back(time().time());
  }
}

TEST_F(TimingTest, RoutineWaitsGameSecondsAndRunsToFirstWaitAtOnce) {
  std::vector<std::string> log;
  // The log comes in as a parameter, not a capture: a coroutine copies its parameters into its own
  // frame, while captures stay in the lambda object and die with it.
  auto seq = [](std::vector<std::string>* out) -> Routine {
    out->push_back("begin");
    co_await wait_seconds(0.5f);
    out->push_back("after 0.5");
    co_await next_frame();
    out->push_back("next frame");
  };
  host()->start_routine(seq(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  // Nine frames of 0.05 s stop one short of the 0.5 s wait; the tenth, below, completes it.
  run_for(0.45f, 0.05f);
  EXPECT_EQ(log.size(), 1u);
  step(1, 0.05f);
  EXPECT_EQ(log.size(), 2u);
  step(1, 0.05f);
  EXPECT_EQ(log.back(), "next frame");
}

TEST_F(TimingTest, RoutineStopsWhenItsObjectIsDeactivatedOrDestroyed) {
  std::vector<double> marks_a, marks_b;
  Host* a = host();
  Host* b = create_object("b")->add_component<Host>();
  // A hundred marks at 0.1 s need about 10 s, far more than the test runs, so a routine that stops
  // here was stopped by its object and did not simply finish.
  a->start_routine(count_seconds(&marks_a, 100, 0.1f));
  b->start_routine(count_seconds(&marks_b, 100, 0.1f));
  run_for(0.3f, 0.1f);
  const size_t ran_a = marks_a.size(), ran_b = marks_b.size();
  EXPECT_GE(ran_a, 2u);
  // Deactivation stops the routine at once, so marks_a may not grow by even one. destroy() waits
  // for the end of the frame, which is why b is allowed one more mark.
  a->game_object().set_active(false);
  destroy(&b->game_object());
  step(1, 0.1f);  // b goes at the end of this frame, after its last update
  const size_t ran_b_final = marks_b.size();
  EXPECT_LE(ran_b_final, ran_b + 1);
  run_for(1.0f, 0.1f);
  a->game_object().set_active(true);  // a stopped routine stays stopped
  run_for(1.0f, 0.1f);
  EXPECT_EQ(marks_a.size(), ran_a);
  EXPECT_EQ(marks_b.size(), ran_b_final);
  EXPECT_EQ(eng().routines().running(), 0u);
}

// Starts a routine from its last hooks, when its object is still active.
class LateStarter : public Behaviour<LateStarter> {
 public:
  std::vector<double>* marks = nullptr;
  // Uses marks, which has to be set before the object is disabled or destroyed.
  void on_disable() override { start_routine(count_seconds(marks, 100, 0.1f)); }
  void on_destroy() override { start_routine(count_seconds(marks, 100, 0.1f)); }
};

TEST_F(TimingTest, EveryRoutineAndCallOfAComponentStopsWithItWhenEverItWasStarted) {
  // Work started again after a reactivation, and work started from the
  // component's own on_disable and on_destroy, ends with the component too.
  std::vector<double> marks;
  int fired = 0;
  Host* a = host();
  a->start_routine(count_seconds(&marks, 100, 0.1f));
  // Switching off and on ends the first routine, so the one started afterwards is tracked
  // separately. The owner's end has to stop this later one as well.
  a->game_object().set_active(false);
  a->game_object().set_active(true);
  a->start_routine(count_seconds(&marks, 100, 0.1f));
  a->invoke("Later", 0.5f, [&] { ++fired; });
  auto* late = create_object("late")->add_component<LateStarter>();
  late->marks = &marks;
  run_for(0.25f, 0.05f);
  ASSERT_FALSE(marks.empty());
  destroy(&a->game_object());
  destroy(&late->game_object());
  step(1, 0.05f);
  // Measured after the step that carries out the destruction, since routines may still run during
  // that frame. From here on no mark may be added.
  const size_t ran = marks.size();
  run_for(1.0f, 0.05f);
  EXPECT_EQ(marks.size(), ran);
  EXPECT_EQ(fired, 0);
  // Also covers the routines LateStarter begins in its last hooks: marks alone could miss one left
  // waiting in the scheduler.
  EXPECT_EQ(eng().routines().running(), 0u);
  EXPECT_EQ(eng().invokes().pending(), 0u);
}

TEST_F(TimingTest, RealtimeWaitIgnoresTimeScaleZeroButGameTimeWaitsDoNot) {
  bool real_done = false, game_done = false;
  auto real = [](bool* d) -> Routine {
    co_await wait_realtime(0.5f);
    *d = true;
  };
  auto game = [](bool* d) -> Routine {
    co_await wait_seconds(0.5f);
    *d = true;
  };
  host()->start_routine(real(&real_done));
  host()->start_routine(game(&game_done));
  // Both routines already stand at their first wait, since start_routine() ran them that far.
  // Frames keep coming at scale 0, but game time stands still.
  eng().time().set_time_scale(0);
  run_for(1.0f, 0.1f);
  EXPECT_TRUE(real_done);
  EXPECT_FALSE(game_done);
  eng().time().set_time_scale(1);
  // The game wait still needs its full 0.5 s, because none of it passed while the scale was 0.
  run_for(0.6f, 0.1f);
  EXPECT_TRUE(game_done);
}

TEST_F(TimingTest, NestedRoutinesAndFixedStepAndEndOfFrameWaits) {
  std::vector<std::string> log;
  auto inner = [](std::vector<std::string>* out) -> Routine {
    out->push_back("inner start");
    co_await wait_fixed_step();
    out->push_back("inner after fixed step");
  };
  // Holds inner as a capture, which the coroutine reaches through the lambda object, so outer must
  // stay alive until the routine is done with it. Here it is a local of the test.
  auto outer = [inner](std::vector<std::string>* out) -> Routine {
    co_await inner(out);
    out->push_back("outer resumed");
    co_await wait_end_of_frame();
    out->push_back("end of frame");
    co_await wait_until([] { return time().frame_count() >= 4; });
    out->push_back("frame 5");
  };
  host()->start_routine(outer(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"inner start"}));
  step(1, 0.02f);
  // One frame covers the whole chain: the fixed step resumes inner, inner's end resumes outer in
  // the same pass, and the end-of-frame wait is met before step() returns.
  EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner after fixed step", "outer resumed", "end of frame"}));
  step(4, 0.02f);
  EXPECT_EQ(log.back(), "frame 5");
}

TEST_F(TimingTest, RoutineExceptionIsLoggedAndEndsOnlyThatRoutine) {
  auto boom = []() -> Routine {
    // Puts the throw inside a later frame, where the scheduler resumes the routine, and not inside
    // the start_routine() call.
    co_await next_frame();
    throw std::runtime_error("kaput");
  };
  std::vector<double> marks;
  host()->start_routine(boom());
  // Started on the same component after the failing routine, so its three marks show that neither
  // the owner nor the rest of the queue was stopped.
  host()->start_routine(count_seconds(&marks, 3, 0.05f));
  run_for(0.3f, 0.05f);
  EXPECT_TRUE(logged("kaput"));
  EXPECT_EQ(marks.size(), 3u);
}

TEST_F(TimingTest, InvokeByNameRepeatsAndCancels) {
  std::vector<double> once, rep;
  host()->invoke("Die", 0.3f, [&] { once.push_back(time().time()); });
  // The first call comes after 0.1 s and the rest 0.2 s apart. The sixth would be due at 1.1 s,
  // just past the first run and inside the second, so cancelling is what keeps the count at five.
  host()->invoke_repeating("Tick", 0.1f, 0.2f, [&] { rep.push_back(time().time()); });
  EXPECT_TRUE(host()->is_invoking("Die"));
  run_for(1.0f, 0.05f);
  ASSERT_EQ(once.size(), 1u);
  EXPECT_NEAR(once[0], 0.3, 1e-6);
  EXPECT_FALSE(host()->is_invoking("Die"));
  // 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(rep.size(), 5u);
  host()->cancel_invoke("Tick");
  run_for(1.0f, 0.05f);
  EXPECT_EQ(rep.size(), 5u);
  // Cancelled by name only: another name keeps running.
  int a = 0, b = 0;
  host()->invoke("A", 0.1f, [&] { ++a; });
  host()->invoke("B", 0.1f, [&] { ++b; });
  host()->cancel_invoke("A");
  run_for(0.2f, 0.05f);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

TEST_F(TimingTest, InvokeDiesWithItsObject) {
  int fired = 0;
  host()->invoke("Later", 0.5f, [&] { ++fired; });
  // The object is never destroyed or switched back on; deactivation alone has to drop the pending
  // call.
  host()->game_object().set_active(false);
  run_for(1.0f, 0.1f);
  EXPECT_EQ(fired, 0);
}

TEST_F(TimingTest, EasingCurvesHitTheirEndsAndTheirShapes) {
  struct Case {
    Ease e;
    // In curves are a power of one half, such as 0.5^3 = 0.125 for InCubic, and Out curves are the
    // mirror image, 1 - 0.125 = 0.875.
    float at_half;
  };
  const Case cases[] = {{Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},     {Ease::OutQuad, 0.75f},
                        {Ease::InOutQuad, 0.5f},  {Ease::InCubic, 0.125f},   {Ease::OutCubic, 0.875f},
                        {Ease::InQuart, 0.0625f}, {Ease::OutQuart, 0.9375f}, {Ease::InOutSine, 0.5f},
                        {Ease::OutBounce, 0.765625f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ease(c.e, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ease(c.e, 1.0f), 1.0f);
    EXPECT_NEAR(ease(c.e, 0.5f), c.at_half, 1e-5) << static_cast<int>(c.e);
  }
  EXPECT_LT(ease(Ease::InBack, 0.2f), 0.0f) << "back overshoots below 0 at the start";
  EXPECT_GT(ease(Ease::OutBack, 0.8f), 1.0f) << "and above 1 at the end";
  EXPECT_GT(ease(Ease::OutElastic, 0.15f), 1.0f);
}

TEST_F(TimingTest, MoveTweenDefaultsToOutQuadAndCompletesOnce) {
  GameObject* g = create_object("mover");
  int done = 0;
  tween::move(*g, {10, 0, 0}, 1.0f).on_complete([&] { ++done; });
  run_for(0.5f, 0.05f);
  // Out-quad at t = 0.5 is 1 - 0.5^2 = 0.75, and 0.75 * 10 = 7.5. A linear default would give 5.
  EXPECT_NEAR(g->transform().position().x, 7.5f, 1e-3);  // out-quad at half way
  // Runs half a second past the end, so a callback that fired again on later frames would show in
  // the count.
  run_for(1.0f, 0.05f);
  EXPECT_FLOAT_EQ(g->transform().position().x, 10.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tween::is_tweening(*g));
}

TEST_F(TimingTest, RealtimeTweenPlaysUnderTimeScaleZeroAndGameTweenWaits) {
  GameObject* ui = create_object("popup");
  GameObject* world = create_object("world");
  ui->transform().set_local_scale(glm::vec3(0));
  // The options are chained on after the tween is created and still apply, because nothing plays
  // before the next frame.
  tween::scale(*ui, glm::vec3(1), 0.25f).set_ignore_time_scale().set_ease(Ease::Linear);
  tween::move(*world, {1, 0, 0}, 0.25f);
  eng().time().set_time_scale(0);
  run_for(0.3f, 0.05f);
  EXPECT_FLOAT_EQ(ui->transform().local_scale().x, 1.0f);
  EXPECT_FLOAT_EQ(world->transform().position().x, 0.0f);
}

TEST_F(TimingTest, DelayedFromTweenAndValueTweenAndCancel) {
  GameObject* g = create_object("g");
  g->transform().set_position({5, 0, 0});
  // set_from() swaps the ends: the given 0 becomes the start and the current 5 the goal. The jump
  // to 0 must wait until the delay is over.
  tween::move(*g, {0, 0, 0}, 0.2f).set_from().set_delay(0.1f).set_ease(Ease::Linear);
  step(1, 0.05f);
  EXPECT_FLOAT_EQ(g->transform().position().x, 5.0f) << "nothing moves during the delay";
  step(2, 0.05f);  // 0.05 s into the tween
  // Three frames make 0.15 s; less the 0.1 s delay, 0.05 of 0.2 s has played, a quarter of the way
  // from 0 to 5.
  EXPECT_NEAR(g->transform().position().x, 1.25f, 1e-4) << "from 0 back to 5";
  run_for(0.3f, 0.05f);
  EXPECT_FLOAT_EQ(g->transform().position().x, 5.0f);

  std::vector<int> shown;
  tween::value(*g, 0.0f, 10.0f, 0.5f, [&](float v) { shown.push_back(static_cast<int>(v)); }).set_ease(Ease::Linear);
  run_for(0.25f, 0.05f);
  tween::cancel(*g);
  const size_t n = shown.size();
  run_for(0.5f, 0.05f);
  EXPECT_EQ(shown.size(), n);
  // Half of the 0.5 s had played when the tween was cancelled, so the last value shown is half of
  // 10.
  EXPECT_EQ(shown.back(), 5);
}

// Every kind of tween a quarter of the way (linear), forwards and from its end,
// each on a record the last one finished with: nothing of the old tween
// (values, callback, points, delay) carries over.
TEST_F(TimingTest, EveryTweenKindAQuarterWayForwardsAndFromOnRecycledRecords) {
  struct Case {
    const char* name;
    std::function<TweenHandle(GameObject&, std::vector<float>&)> start;
    std::function<float(GameObject&, const std::vector<float>&)> read;
    // Expected values at a quarter of the way. Scale starts from 1, so going to 3 gives 1 + 0.25 *
    // 2 = 1.5 forwards and 3 - 0.25 * 2 = 2.5 from the end.
    float forwards, from;
  };
  const std::vector<Case> cases = {
      {"move", [](GameObject& g, std::vector<float>&) { return tween::move(g, {4, 0, 0}, 1.0f); },
       [](GameObject& g, const std::vector<float>&) { return g.transform().position().x; }, 1.0f, 3.0f},
      {"move_local", [](GameObject& g, std::vector<float>&) { return tween::move_local(g, {0, 6, 0}, 1.0f); },
       [](GameObject& g, const std::vector<float>&) { return g.transform().local_position().y; }, 1.5f, 4.5f},
      {"scale", [](GameObject& g, std::vector<float>&) { return tween::scale(g, glm::vec3(3), 1.0f); },
       [](GameObject& g, const std::vector<float>&) { return g.transform().local_scale().z; }, 1.5f, 2.5f},
      {"rotate_local", [](GameObject& g, std::vector<float>&) { return tween::rotate_local(g, {0, 90, 0}, 1.0f); },
       [](GameObject& g, const std::vector<float>&) { return g.transform().local_euler_angles().y; }, 22.5f, 67.5f},
      {"value float",
       [](GameObject& g, std::vector<float>& out) {
         // Keeps a reference to the caller's vector, so seen must outlive the tween; the case loop
         // plays the tween to its end before seen goes out of scope.
         return tween::value(g, 10.0f, 20.0f, 1.0f, [&out](float v) { out.push_back(v); });
       },
       [](GameObject&, const std::vector<float>& out) { return out.back(); }, 12.5f, 17.5f},
      {"value vec3",
       [](GameObject& g, std::vector<float>& out) {
         return tween::value(g, glm::vec3(0), glm::vec3(0, 0, 8), 1.0f,
                             [&out](const glm::vec3& v) { out.push_back(v.z); });
       },
       [](GameObject&, const std::vector<float>& out) { return out.back(); }, 2.0f, 6.0f},
      {"value vec4",
       [](GameObject& g, std::vector<float>& out) {
         return tween::value(g, glm::vec4(0), glm::vec4(0, 0, 0, 1), 1.0f,
                             [&out](const glm::vec4& v) { out.push_back(v.w); });
       },
       [](GameObject&, const std::vector<float>& out) { return out.back(); }, 0.25f, 0.75f},
      {"path",
       [](GameObject& g, std::vector<float>&) { return tween::path(g, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, 1.0f); },
       [](GameObject& g, const std::vector<float>&) { return g.transform().position().x; }, 1.0f, 3.0f},
  };
  // Before each case a throwaway tween with a delay, a callback and from
  // set, so the next record is a recycled one.
  for (const Case& c : cases) {
    for (bool from : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (from ? " from" : ""));
      GameObject* junk = create_object("junk");
      int junk_done = 0;
      tween::path(*junk, {{9, 9, 9}, {8, 8, 8}}, 0.1f).set_from().set_delay(0.05f).on_complete([&] { ++junk_done; });
      // Longer than the 0.05 s delay plus 0.1 s of play, so the throwaway tween has finished and
      // given its record back before the real one starts.
      run_for(0.3f, 0.05f);
      ASSERT_EQ(junk_done, 1);
      destroy(junk);
      GameObject* g = create_object("g");
      std::vector<float> seen;
      TweenHandle h = c.start(*g, seen).set_ease(Ease::Linear);
      if (from) h.set_from();
      run_for(0.25f, 0.05f);
      EXPECT_NEAR(c.read(*g, seen), from ? c.from : c.forwards, 1e-2f);
      // Brings the total to 1.05 s, just past the one-second tween, so its handle must now be
      // inactive.
      run_for(0.8f, 0.05f);
      EXPECT_FALSE(h.active());
      EXPECT_EQ(junk_done, 1) << "the old callback never runs again";
      destroy(g);
      // destroy() takes effect at the end of a frame, so one is stepped before the next case makes
      // its objects.
      step();
    }
  }
}

TEST_F(TimingTest, TweenDiesWithItsTarget) {
  GameObject* g = create_object("g");
  bool completed = false;
  tween::move(*g, {1, 1, 1}, 0.5f).on_complete([&] { completed = true; });
  // Destroyed before the tween has played a single frame. The tween is dropped without its
  // completion callback, as it never reached its end.
  destroy(g);
  run_for(1.0f, 0.1f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(eng().tweens().count(), 0u);
}

// A looping tween restarts from its completion: the new leg takes the record
// the finished one let go (a loop needs no second record), and the callback
// can ask about, cancel and count the other tweens meanwhile.
TEST_F(TimingTest, LoopRestartedFromItsCompletionReusesItsRecordAndSeesTheOthers) {
  GameObject* looper = create_object("looper");
  GameObject* other = create_object("other");
  TweenHandle first = tween::move(*looper, {1, 0, 0}, 0.1f);
  // The record's address is kept for comparison with the second leg's. It says where the record
  // lies, not which tween is using it, which is what the id is for.
  const detail::TweenRecord* record = eng().tweens().find(first.id());
  ASSERT_NE(record, nullptr);
  // Ten seconds keeps this tween running throughout, so only the cancel in the callback can end
  // it.
  tween::move(*other, {0, 5, 0}, 10.0f);
  TweenHandle second;
  bool other_seen = false;
  size_t live_in_callback = 0;
  first.on_complete([&] {
    EXPECT_FALSE(first.active()) << "the finished tween is over in its own callback";
    other_seen = tween::is_tweening(*other);
    live_in_callback = eng().tweens().count();
    // Cancels one tween and starts another while the engine is still handling a completion, so its
    // pass over the tweens must cope with the set changing under it.
    tween::cancel(*other);
    second = tween::move(*looper, {0, 0, 0}, 0.1f).set_ease(Ease::Linear);
  });
  // The first leg ends in the second frame and the callback starts the next; the third frame
  // leaves that 0.1 s leg unfinished, so it can still be inspected.
  run_for(0.15f, 0.05f);
  EXPECT_TRUE(other_seen);
  EXPECT_EQ(live_in_callback, 1u) << "only the other tween is live while the first completes";
  ASSERT_TRUE(second.active());
  EXPECT_EQ(eng().tweens().find(second.id()), record) << "the next leg took the finished leg's record";
  EXPECT_FALSE(tween::is_tweening(*other));
  // Taken after the cancel, and not expected to be 0, because the tween had already moved the
  // object for part of its run.
  const float other_y = other->transform().position().y;
  run_for(0.2f, 0.05f);
  EXPECT_FLOAT_EQ(looper->transform().position().x, 0.0f) << "the second leg played to its end";
  EXPECT_FLOAT_EQ(other->transform().position().y, other_y) << "the cancelled tween stayed still";
  EXPECT_EQ(eng().tweens().count(), 0u);
}

TEST_F(TimingTest, PathTweenPassesThroughEveryPoint) {
  const std::vector<glm::vec3> pts{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
  for (size_t i = 0; i < pts.size(); ++i) {
    // Four points make three spans, so point i lies at i / 3 of the path, with the first at 0 and
    // the last at 1.
    const glm::vec3 p = catmull_rom_path(pts, static_cast<float>(i) / 3.0f);
    EXPECT_NEAR(glm::distance(p, pts[i]), 0.0f, 1e-5) << i;
  }
}

}  // namespace
