// The skeletal runtime: curves, the pose of a bone hierarchy, skins, and the
// animation state's tracks and completion events.
#include "engine/render2d/skeleton.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/keyframes.h"
#include "engine/render2d/skeleton_data.h"
#include "engine/render2d/skeleton_animation.h"
#include "engine/render2d/skeleton_state.h"
#include "engine/render2d/render.h"
#include "tests/support/engine_fixture.h"

namespace {

using nlohmann::json;

// Two bones (the arm hangs off the body one unit to the right), two slots,
// a second skin, and animations: "turn" (1 s, body rotates 0 -> 90 linearly,
// stepped arm colour), "fade" (0.5 s, the hat slot fades and changes hat).
json Fixture() {
  // The text is parsed anew on each call, so a test may change its copy freely. List positions
  // matter: torso is slot 0 and hat slot 1, body is bone 0 and arm bone 1, and the tests use these
  // indexes. The gold skin has nothing for the torso, which makes the fallback to the default skin
  // visible.
  return json::parse(R"({
    "bones": [{"name": "body", "x": 2, "y": 1},
              {"name": "arm", "parent": "body", "x": 1, "y": 0}],
    "slots": [{"name": "torso", "bone": "body", "attachment": "box"},
              {"name": "hat", "bone": "arm", "color": "#ff0000", "attachment": "cap"}],
    "skins": {
      "default": {"torso": {"box": [{"polygon": [[0,0],[1,0],[1,1]], "fill": "#ffffff"}]},
                  "hat": {"cap": [{"circle": [0.5, 0], "radius": 0.25, "fill": "#ffffff"}],
                          "crown": [{"polygon": [[0,0],[0,1],[1,1]], "fill": "#ffffff"}]}},
      "gold": {"hat": {"cap": [{"circle": [0, 0], "radius": 1, "fill": "#ffcc00"}]}}
    },
    "animations": {
      "turn": {"bones": {"body": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}},
               "slots": {"hat": {"color": [{"time": 0, "color": "#ffffff", "curve": "stepped"},
                                           {"time": 1, "color": "#000000"}]}}},
      "fade": {"slots": {"hat": {"color": [{"time": 0, "color": "#ffffffff"}, {"time": 0.5, "color": "#ffffff00"}],
                                 "attachment": [{"time": 0.25, "name": "crown"}]}}},
      "lift": {"bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 0, "y": 4}]}}}
    }
  })");
}

// A failed parse is recorded with its message but does not end the test here, so tests that call
// this directly assert the pointer before using it.
std::shared_ptr<const engine::SkeletonData> Data() {
  std::string error;
  auto d = engine::ParseSkeletonData(Fixture(), error);
  EXPECT_TRUE(d) << error;
  return d;
}

// Allows a small difference, because posed points come out of float rotation and scaling.
void ExpectNear(glm::vec2 got, glm::vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
}

TEST(KeyframesTest, SamplesLinearAndSteppedSpansAndHoldsBeyondTheEnds) {
  // A key's curve governs the span that starts at it. From 1 to 2 s the value runs from 10 to 20,
  // so 1.5 gives 15, while the stepped key at 2 holds 20 until the key at 3 takes over.
  engine::Keyframes<float> k;
  k.keys = {
      {1, 10, engine::CurveKind::Linear}, {2, 20, engine::CurveKind::Stepped}, {3, 40, engine::CurveKind::Linear}};
  struct Case {
    float time, want;
  } cases[] = {{0, 10}, {1, 10}, {1.5f, 15}, {1.99f, 19.9f}, {2, 20}, {2.5f, 20}, {2.999f, 20}, {3, 40}, {9, 40}};
  for (const Case& c : cases) EXPECT_NEAR(k.sample(c.time), c.want, 1e-3f) << "t=" << c.time;
  // With no keys there is no end value to hold, and the sample is a plain zero.
  EXPECT_EQ(engine::Keyframes<float>{}.sample(1), 0.0f);
}

TEST(SkeletonDataTest, ReportsTheFieldAtFault) {
  struct Case {
    const char* what;
    // Each entry breaks one spot in the fixture. The lambdas capture nothing, so a plain function
    // pointer can hold them.
    void (*change)(json&);
    const char* field;
  } cases[] = {
      {"unknown parent", [](json& j) { j["bones"][1]["parent"] = "leg"; }, "bones[1].parent"},
      {"second root", [](json& j) { j["bones"][1].erase("parent"); }, "bones[1].parent"},
      {"slot on no bone", [](json& j) { j["slots"][0]["bone"] = "tail"; }, "slots[0].bone"},
      {"skin of no slot", [](json& j) { j["skins"]["gold"]["feet"] = json::object(); }, "skins.gold.feet"},
      {"keys going back", [](json& j) { j["animations"]["turn"]["bones"]["body"]["rotate"][1]["time"] = -1; },
       "animations.turn.bones.body.rotate[1].time"},
      {"unknown curve", [](json& j) { j["animations"]["fade"]["slots"]["hat"]["color"][0]["curve"] = "bezier"; },
       "animations.fade.slots.hat.color[0].curve"},
      {"bad colour", [](json& j) { j["slots"][1]["color"] = "red"; }, "slots[1].color"},
      {"image without a size", [](json& j) { j["skins"]["gold"]["hat"]["cap"] = {{"image", "star"}, {"width", 0}}; },
       "skins.gold.hat.cap"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps its fault the only one in the text.
    json j = Fixture();
    c.change(j);
    std::string error;
    EXPECT_FALSE(engine::ParseSkeletonData(j, error)) << c.what;
    // The path is searched for together with its quotes, so it cannot match as a part of a longer
    // path.
    EXPECT_NE(error.find(std::string("'") + c.field + "'"), std::string::npos) << c.what << ": " << error;
  }
}

TEST(SkeletonDataTest, AnimationLastsUntilItsLastKey) {
  auto d = Data();
  ASSERT_TRUE(d);
  EXPECT_FLOAT_EQ(d->find_animation("turn")->duration, 1.0f);
  // The hat has an attachment key at 0.25 and a colour key at 0.5. The latest key over all
  // timelines sets the length.
  EXPECT_FLOAT_EQ(d->find_animation("fade")->duration, 0.5f);
  EXPECT_FLOAT_EQ(d->find_animation("lift")->duration, 2.0f);
}

TEST(SkeletonPoseTest, ChildFollowsItsParentsRotationAndScale) {
  auto d = Data();
  ASSERT_TRUE(d);
  engine::Skeleton sk(d);
  // No update has been asked for yet, so the constructor has already posed the bones: the body at
  // (2, 1) plus the arm's offset (1, 0).
  ExpectNear(sk.bones()[1].origin, {3, 1});
  sk.bones()[0].rotation = 90;
  sk.bones()[0].scale = {2, 2};
  sk.update_world_transform();
  ExpectNear(sk.bones()[1].origin, {2, 3});  // one unit to the right of the body, turned up and doubled
  std::vector<engine::VectorShape> shapes;
  sk.draw(shapes);
  // Shapes come in slot order, so index 0 is the torso's box and index 1 the hat's cap.
  ASSERT_EQ(shapes.size(), 2u);
  // The cap's centre, (0.5, 0) on the arm, is one unit further up; its radius doubles.
  ExpectNear(shapes[1].points[0], {2, 4});
  EXPECT_NEAR(shapes[1].radius, 0.5f, 1e-4f);
  // Slot colour tints the attachment.
  EXPECT_EQ(shapes[1].fill, glm::vec4(1, 0, 0, 1));
}

TEST(SkeletonPoseTest, SkinTakesPrecedenceAndMixedSkinsCombine) {
  auto d = Data();
  ASSERT_TRUE(d);
  engine::Skeleton sk(d);
  // The skin is copied out of the shared data into an object of its own before the skeleton gets
  // it.
  auto gold = std::make_shared<engine::Skin>(*d->find_skin("gold"));
  sk.set_skin(gold);
  std::vector<engine::VectorShape> shapes;
  sk.draw(shapes);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_FLOAT_EQ(shapes[1].radius, 1.0f);  // the gold cap
  EXPECT_EQ(shapes[0].points.size(), 3u);   // the torso comes from the default skin
  engine::Skin mix{"mix", {}};
  // The order of these two calls decides the result. Both skins have a cap for slot 1, and the one
  // added later replaces the earlier, so the radius is 1 and not 0.25. The crown is only in the
  // default skin and survives the merge.
  mix.add_skin(*d->find_skin("default"));
  mix.add_skin(*d->find_skin("gold"));
  EXPECT_FLOAT_EQ(mix.find(1, "cap")->shapes[0].radius, 1.0f);
  EXPECT_TRUE(mix.find(1, "crown"));
}

// Keeps a skeleton and an animation state over the same parsed data. Members are initialised in
// the order they are declared, so data must stay first, since the other two are built from it.
class AnimationStateTest : public ::testing::Test {
 protected:
  std::shared_ptr<const engine::SkeletonData> data = Data();
  engine::Skeleton sk{data};
  engine::SkeletonAnimationState state{data};

  void advance(float seconds, float dt = 0.1f) {
    // Time moves in steps of dt, but the pose is applied once, after the last step. The small
    // margin keeps rounding in the sum from adding a step, as when ten times 0.1 falls just short
    // of 1. A dt that does not divide the time overshoots: 0.25 s at 0.1 takes three steps.
    for (float t = 0; t < seconds - 1e-4f; t += dt) state.Update(dt);
    state.Apply(sk);
    sk.update_world_transform();
  }
};

TEST_F(AnimationStateTest, LoopingTrackCompletesEveryPassAndWraps) {
  int completed = 0;
  engine::TrackEntry& e = state.SetAnimation(0, "turn", true);
  // The returned reference is the live entry on the track, so a handler set after the call still
  // takes effect.
  e.Complete = [&] { ++completed; };
  EXPECT_FLOAT_EQ(e.duration, 1.0f);
  advance(0.5f);
  EXPECT_EQ(completed, 0);
  EXPECT_NEAR(sk.bones()[0].rotation, 45, 1e-3f);
  advance(2.0f);  // 2.5 s in
  // The ends at 1 s and 2 s have passed, and the 0.5 s left over puts the body at half of 90
  // degrees again.
  EXPECT_EQ(completed, 2);
  EXPECT_NEAR(sk.bones()[0].rotation, 45, 1e-2f);
  // Going from 2.5 to 5.5 s passes the ends at 3, 4 and 5. The event is raised once for each,
  // which makes 2 + 3 = 5.
  state.Update(3.0f);  // one long frame spans three ends
  EXPECT_EQ(completed, 5);
}

TEST_F(AnimationStateTest, SinglePassCompletesOnceAndHoldsItsLastPose) {
  int completed = 0;
  state.SetAnimation(0, "turn", false).Complete = [&] { ++completed; };
  // Three times the animation's length: without looping, the time beyond 1 s neither wraps nor
  // completes again.
  advance(3.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(sk.bones()[0].rotation, 90, 1e-3f);
  EXPECT_EQ(sk.slots()[1].color, glm::vec4(0, 0, 0, 1));
}

TEST_F(AnimationStateTest, SteppedKeysHoldAndAttachmentsSwitch) {
  state.SetAnimation(0, "turn", true);
  advance(0.9f);
  EXPECT_EQ(sk.slots()[1].color, glm::vec4(1));  // the stepped white holds until the last key
  // Replacing the entry starts its time at zero, so the advances below are times within "fade".
  state.SetAnimation(0, "fade", false);
  advance(0.2f);
  EXPECT_EQ(sk.slots()[1].attachment, "cap");
  // Alpha falls from 1 to 0 over 0.5 s, so 0.2 s leaves 1 - 0.4 = 0.6.
  EXPECT_NEAR(sk.slots()[1].color.a, 0.6f, 1e-3f);
  advance(0.1f);
  // At 0.3 s the attachment key at 0.25 has passed. Until then the slot kept the cap from its
  // setup.
  EXPECT_EQ(sk.slots()[1].attachment, "crown");
}

TEST_F(AnimationStateTest, UpperTrackMixesOverTheLowerOne) {
  state.SetAnimation(0, "turn", true);
  engine::TrackEntry& lift = state.SetAnimation(1, "lift", true);
  // With dt equal to the whole time, a single update runs and no rounding adds up.
  advance(1.0f - 0.05f, 0.95f);                       // 0.95 s: body turned 85.5 degrees, lifted 1.9
  EXPECT_NEAR(sk.bones()[0].rotation, 85.5f, 1e-3f);  // track 1 leaves rotation to track 0
  // Translate keys are offsets from the setup position: 4 units over 2 s give 1.9 at 0.95 s, on
  // top of the setup's y of 1.
  ExpectNear(sk.bones()[0].position, {2, 2.9f});
  lift.alpha = 0.5f;
  // Applying again starts from the setup pose and not from the pose left by the last call, so y is
  // 1 + 0.5 * 1.9 = 1.95.
  state.Apply(sk);
  ExpectNear(sk.bones()[0].position, {2, 1.95f});  // half-way between the setup pose and the lift
}

TEST_F(AnimationStateTest, HandlerMaySetItsOwnTrackAgain) {
  std::vector<std::string> started;
  engine::TrackEntry& first = state.SetAnimation(0, "fade", false);
  // The handler replaces the very entry whose completion is being reported, in the middle of
  // Update. The reference named first is not used again after that.
  first.Complete = [&] { started.push_back(state.SetAnimation(0, "turn", true).animation); };
  advance(0.6f);
  ASSERT_EQ(started, std::vector<std::string>{"turn"});
  ASSERT_TRUE(state.GetCurrent(0));
  EXPECT_EQ(state.GetCurrent(0)->animation, "turn");
  // "fade" ends near 0.5 s of the 0.6, so at most a step or so counts for the new entry. Time
  // carried over from the old one would be 0.5 or more.
  EXPECT_LT(state.GetCurrent(0)->time, 0.2f);  // the new entry starts fresh
}

TEST_F(AnimationStateTest, UnknownNameHoldsTheSetupPose) {
  engine::TrackEntry& e = state.SetAnimation(0, "dance", true);
  EXPECT_EQ(e.data, nullptr);
  // Gives Apply something to undo: the bone must return to its setup rotation although the entry
  // has no animation data.
  sk.bones()[0].rotation = 30;
  advance(0.3f);
  EXPECT_FLOAT_EQ(sk.bones()[0].rotation, 0);
}

// Image attachments become child sprites that follow their bone: placed,
// turned, sized and mirrored with it, above the shapes in slot order, and
// hidden when their slot draws nothing.
class SkeletonImageTest : public testsupport::EngineTest {};

TEST_F(SkeletonImageTest, ImageSlotsAreChildSpritesThatFollowTheirBone) {
  json j = Fixture();
  // A slot named with a '/' (as the character skins are), on the arm bone.
  j["slots"].push_back({{"name", "Stickman/badge"}, {"bone", "arm"}, {"attachment", "star"}});
  j["skins"]["default"]["Stickman/badge"] = {
      {"star", {{"image", "star"}, {"width", 2}, {"height", 1}, {"x", 1}, {"y", 0}, {"rotation", 0}}}};
  // Hides the badge through alpha alone. The stepped key keeps it fully visible until 0.5 s, so
  // the first step below shows it and the longer run does not.
  j["animations"]["hide"] = {
      {"slots", {{"Stickman/badge", {{"color", {{{"time", 0}, {"color", "#ffffffff"}, {"curve", "stepped"}},
                                                 {{"time", 0.5}, {"color", "#ffffff00"}}}}}}}}};
  std::string error;
  auto data = engine::ParseSkeletonData(j, error);
  ASSERT_TRUE(data) << error;

  engine::GameObject* g = engine::create_object("skeleton");
  g->add_component<engine::VectorPicture>()->sorting_order = 4;
  auto* anim = g->add_component<engine::SkeletonAnimation>();
  anim->set_data(data);
  // Searches the children by name on each call and gives null if there is none, so two calls can
  // be compared to see whether the same object is still in use.
  const auto image = [&]() -> engine::GameObject* {
    for (int i = 0; i < g->transform().child_count(); ++i)
      if (g->transform().child(i)->game_object().name == "SlotImage Stickman/badge")
        return &g->transform().child(i)->game_object();
    return nullptr;
  };
  // In the mirrored case the arm's origin stays at (3, 1), and the image's offset (1, 0) is
  // flipped to (-1, 0), which gives (2, 1). The flip is reported as a half turn together with the
  // mirrored flag.
  struct Case {
    const char* what;
    float body_rotation, arm_scale_x;
    glm::vec2 position;  // body at (2, 1), arm one unit out, the image one more along the arm
    float rotation;
    bool mirrored;
  } cases[] = {
      {"setup pose", 0, 1, {4, 1}, 0, false},
      {"body turned", 90, 1, {2, 3}, 90, false},
      {"arm mirrored", 0, -1, {2, 1}, 180, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from the setup values, so only the two set next differ between cases.
    anim->skeleton().set_to_setup_pose();
    anim->skeleton().bones()[0].rotation = c.body_rotation;
    anim->skeleton().bones()[1].scale.x = c.arm_scale_x;
    anim->skeleton().update_world_transform();
    std::vector<engine::SkeletonImage> images;
    anim->skeleton().draw_images(images);
    // The torso and hat attachments are shapes and come out of draw, so the badge is the only
    // image.
    ASSERT_EQ(images.size(), 1u);
    ExpectNear(images[0].position, c.position);
    // The remainder brings the difference into -180 to 180, so 180 and -180 count as the same
    // turn.
    EXPECT_NEAR(std::remainder(images[0].rotation - c.rotation, 360.0f), 0.0f, 1e-3f);
    ExpectNear(images[0].size, {2, 1});
    EXPECT_EQ(images[0].mirrored, c.mirrored);
  }

  // Through the component: the child sprite carries the posed image.
  anim->state().SetAnimation(0, "hide", false);
  step();
  engine::GameObject* child = image();
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->active_self());
  const auto* sprite = child->get_component<engine::SpriteRenderer>();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->sprite, "star");
  // The 4 is the picture's own order, the 1 lifts the sprite above it, and the 2 is the badge's
  // slot index.
  EXPECT_EQ(sprite->sorting_order, 4 + 1 + 2) << "above the shapes, in slot order";
  // The step posed the skeleton anew, so the mirroring left by the last case is gone and the badge
  // is back at its setup place.
  EXPECT_NEAR(child->transform().local_position().x, 4, 1e-4f);
  EXPECT_NEAR(child->transform().local_position().y, 1, 1e-4f);
  // This runs past the key at 0.5 s, where alpha becomes 0. The child is switched off and not
  // destroyed, so the lookup by name still finds it.
  run_for(0.6f);
  EXPECT_FALSE(child->active_self()) << "a slot faded out draws no image";
  EXPECT_EQ(image(), child) << "the same child, not a new one per frame";
}

}  // namespace

