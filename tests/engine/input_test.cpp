// Input as the fixed step sees it: presses and releases wait for the next
// fixed step, whatever frames come between, and that step alone sees them;
// per-frame code still sees each frame's own edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// What every fixed step and every frame read.
struct Reads {
  bool down = false, held = false, up = false, pointer_down = false, pointer_held = false, pointer_up = false;
};

struct InputReader : Behaviour<InputReader> {
  std::vector<Reads>* steps = nullptr;
  std::vector<Reads>* frames = nullptr;
  static Reads read() {
    const Input& in = input();
    return {in.key_down("space"), in.key_held("space"), in.key_up("space"),
            in.pointer_down(),    in.pointer_held(),    in.pointer_up()};
  }
  void fixed_update() override { steps->push_back(read()); }
  void update() override { frames->push_back(read()); }
};

class InputStepTest : public testsupport::EngineTest {
 protected:
  std::vector<Reads> steps, frames;
  void SetUp() override {
    EngineTest::SetUp();
    auto* r = create_object("reader")->add_component<InputReader>();
    r->steps = &steps;
    r->frames = &frames;
    step(1, 0.02f);
    steps.clear();
    frames.clear();
  }
  // A frame too short for a fixed step (0.02 s) to fall due.
  void short_frame() {
    const size_t before = steps.size();
    step(1, 0.004f);
    ASSERT_EQ(steps.size(), before) << "a fixed step ran in a short frame";
  }
  void frame_with_steps(int n) {
    const size_t before = steps.size();
    step(1, 0.02f * static_cast<float>(n));
    ASSERT_EQ(steps.size(), before + static_cast<size_t>(n));
  }
};

TEST_F(InputStepTest, ATapBetweenStepsReachesTheNextStepOnce) {
  eng().input().feed_key("space", true);
  short_frame();
  eng().input().feed_key("space", false);
  short_frame();
  ASSERT_TRUE(frames[0].down);
  ASSERT_TRUE(frames[1].up);
  frame_with_steps(2);
  // The first step sees the press, the key held and the release; the second nothing.
  EXPECT_TRUE(steps[0].down);
  EXPECT_TRUE(steps[0].held);
  EXPECT_TRUE(steps[0].up);
  EXPECT_FALSE(steps[1].down || steps[1].held || steps[1].up);
  // This frame's own code saw no edge of its own.
  EXPECT_FALSE(frames.back().down || frames.back().up);
  frame_with_steps(1);
  EXPECT_FALSE(steps[2].down || steps[2].held || steps[2].up);
}

TEST_F(InputStepTest, AReleaseInAFrameWithoutAStepIsSeenByTheNextStep) {
  eng().input().feed_key("space", true);
  frame_with_steps(1);
  EXPECT_TRUE(steps[0].down);
  frame_with_steps(1);
  EXPECT_FALSE(steps[1].down);
  EXPECT_TRUE(steps[1].held);
  eng().input().feed_key("space", false);
  short_frame();
  short_frame();
  frame_with_steps(1);
  EXPECT_TRUE(steps[2].up);
  EXPECT_FALSE(steps[2].held);
  frame_with_steps(1);
  EXPECT_FALSE(steps[3].up);
}

TEST_F(InputStepTest, APointerTapBetweenStepsReachesTheNextStep) {
  eng().input().feed_pointer_down({100, 100});
  short_frame();
  eng().input().feed_pointer_up({100, 100});
  short_frame();
  frame_with_steps(1);
  EXPECT_TRUE(steps[0].pointer_down);
  EXPECT_TRUE(steps[0].pointer_held);
  EXPECT_TRUE(steps[0].pointer_up);
  frame_with_steps(1);
  EXPECT_FALSE(steps[1].pointer_down || steps[1].pointer_held || steps[1].pointer_up);
}

TEST_F(InputStepTest, AStepInTheFrameOfThePressSeesItAndTheFramesCodeToo) {
  eng().input().feed_key("space", true);
  frame_with_steps(1);
  EXPECT_TRUE(steps[0].down);
  EXPECT_TRUE(frames[0].down);
  short_frame();
  frame_with_steps(1);
  EXPECT_FALSE(steps[1].down);  // read by the step before
  EXPECT_TRUE(steps[1].held);
}

}  // namespace
