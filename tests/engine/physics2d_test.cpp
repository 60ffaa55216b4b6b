// 2D physics through the frame loop: trigger enter/exit callbacks, edge
// colliders fed point by point, cloning and deactivation, queries, gravity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics2d/physics2d.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Records trigger callbacks as "enter:<other name>" / "exit:<other name>",
// with whether they arrived inside a fixed step.
class TriggerLog : public Behaviour<TriggerLog> {
 public:
  // Must be set before the first step that can touch this object: both callbacks write through it
  // unchecked. Several logs may share one list, which then keeps the order of arrival.
  std::vector<std::string>* out = nullptr;
  // Optional: while null, only the names are recorded. Just the enter callback fills it.
  std::vector<bool>* in_fixed = nullptr;
  void on_trigger_enter_2d(Collider2D& other) override {
    out->push_back("enter:" + other.game_object().name);
    if (in_fixed) in_fixed->push_back(Engine::current().time().in_fixed_step());
  }
  void on_trigger_exit_2d(Collider2D& other) override { out->push_back("exit:" + other.game_object().name); }
};

// Each box made here logs into the one events list, so a test can compare the whole sequence. An
// entry names the other object, not the one that heard it: two boxes touched by "line" both write
// "enter:line".
class Physics2DTest : public testsupport::EngineTest {
 protected:
  // Has no Rigidbody2D, so it counts as static and needs a moving body to touch it before anything
  // is reported. The size is the full width: {1, 1} at the origin reaches from -0.5 to 0.5.
  GameObject* trigger_box(const std::string& name, glm::vec2 pos, glm::vec2 size) {
    GameObject* g = create_object(name);
    g->transform().set_position({pos, 0});
    auto* b = g->add_component<BoxCollider2D>();
    b->size = size;
    b->is_trigger = true;
    auto* log = g->add_component<TriggerLog>();
    log->out = &events;
    return g;
  }
  // A moving thing: a dynamic body without gravity, as the drawing tool uses.
  GameObject* mover(const std::string& name, glm::vec2 pos) {
    // Carries no TriggerLog, so a test that wants the mover's side of a contact has to add one.
    GameObject* g = create_object(name);
    g->transform().set_position({pos, 0});
    auto* rb = g->add_component<Rigidbody2D>();
    rb->gravity_scale = 0;
    auto* c = g->add_component<CircleCollider2D>();
    c->radius = 0.25f;
    c->is_trigger = true;
    return g;
  }
  int count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
  std::vector<std::string> events;
};

TEST_F(Physics2DTest, MovingTriggerEntersOnceAndExitsWhenItLeaves) {
  trigger_box("point", {0, 0}, {1, 1});
  GameObject* m = mover("eraser", {-3, 0});
  // At x = -3 with radius 0.25 the mover is still 2.25 short of the box's edge at -0.5, so these
  // steps must stay silent.
  step(3, 0.02f);
  EXPECT_TRUE(events.empty());
  // Glide through the box a little at a time, as a finger does.
  for (float x = -3; x <= 3; x += 0.1f) {
    // They touch from about x = -0.75 to 0.75, some fifteen steps. Steps of 0.1 cannot jump over
    // the box, and the overlap must still give a single enter.
    m->transform().set_position({x, 0, 0});
    step(1, 0.02f);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"enter:eraser", "exit:eraser"}));
}

TEST_F(Physics2DTest, CallbacksArriveAfterTheStepInsideTheFixedPhase) {
  std::vector<bool> in_fixed;
  GameObject* p = trigger_box("point", {0, 0}, {1, 1});
  p->get_component<TriggerLog>()->in_fixed = &in_fixed;
  mover("line", {0, 0});
  step(1, 0.02f);
  ASSERT_EQ(events, (std::vector<std::string>{"enter:line"}));
  EXPECT_EQ(in_fixed, (std::vector<bool>{true}));
  // A frame without a fixed step reports nothing new.
  events.clear();
  // A quarter of a 0.02 s fixed step: too little time for physics to run, although the two still
  // overlap.
  step(1, 0.005f);
  EXPECT_TRUE(events.empty());
}

TEST_F(Physics2DTest, BothObjectsHearTheEnter) {
  trigger_box("point", {0, 0}, {1, 1});
  GameObject* m = mover("line", {0, 0});
  // Both logs now write to the same list. Which side hears first is left open, so the test counts
  // entries instead of comparing the sequence.
  auto* log = m->add_component<TriggerLog>();
  log->out = &events;
  step(1, 0.02f);
  EXPECT_EQ(count("enter:line"), 1);
  EXPECT_EQ(count("enter:point"), 1);
}

TEST_F(Physics2DTest, StaticBodiesAloneReportNothing) {
  // Two static triggers overlapping: Box2D needs a dynamic body for contacts.
  trigger_box("a", {0, 0}, {1, 1});
  trigger_box("b", {0.2f, 0}, {1, 1});
  step(5, 0.02f);
  EXPECT_TRUE(events.empty());
}

TEST_F(Physics2DTest, EdgeColliderFedPointByPointEntersOnce) {
  // Spans x from 1.75 to 2.25, so the line growing from the origin first reaches it near x = 1.8.
  // The wall below starts at y = 2.9, out of reach until the last stroke.
  trigger_box("point", {2, 0}, {0.5f, 0.5f});
  trigger_box("wall", {0, 3}, {10, 0.2f});
  GameObject* line = create_object("line");
  auto* rb = line->add_component<Rigidbody2D>();
  rb->gravity_scale = 0;
  auto* edge = line->add_component<EdgeCollider2D>();
  // A stroke starts with two equal points; that must be accepted.
  std::vector<glm::vec2> pts{{0, 0}, {0, 0}};
  edge->set_points(pts);
  step(2, 0.02f);
  EXPECT_TRUE(events.empty());
  for (float x = 0.1f; x <= 4.0f; x += 0.1f) {
    pts.push_back({x, 0});
    edge->set_points(pts);  // replaced whole after every new point
    step(1, 0.02f);
  }
  // Some twenty more points were added after the first touch, each replacing the whole shape.
  // Swapping the shape must not end the contact and begin it again.
  EXPECT_EQ(events, (std::vector<std::string>{"enter:line"}));
  // The edge itself is solid, but the box is a trigger, so crossing it must leave the body neither
  // pushed nor moved.
  EXPECT_EQ(rb->velocity, glm::vec2(0));
  EXPECT_EQ(line->transform().position(), glm::vec3(0));
  // A new stroke elsewhere: the old contact ends.
  edge->set_points({{-5, -5}, {-5, -5}, {-4, -5}});
  step(1, 0.02f);
  EXPECT_EQ(events.back(), "exit:line");
  // Crossing the wall.
  edge->set_points({{-5, -5}, {-5, -5}, {0, 2}, {0, 4}});
  step(1, 0.02f);
  EXPECT_EQ(events.back(), "enter:line");
  // One enter from the point box and one from the wall; both log the same text because the line is
  // the other object for each.
  EXPECT_EQ(count("enter:line"), 2);
}

TEST_F(Physics2DTest, EdgeDuplicatesAndTinyStepsNeverBreakTheChain) {
  // Covers x from 0.04 to 0.06, in the middle of a chain that runs from 0 to 50 * 0.002 = 0.1.
  // Merging must measure from the last point kept: measured from the previous point, each step
  // would be too short and the whole chain would vanish.
  trigger_box("point", {0.05f, 0}, {0.02f, 0.02f});
  GameObject* line = create_object("line");
  line->add_component<Rigidbody2D>()->gravity_scale = 0;
  auto* edge = line->add_component<EdgeCollider2D>();
  std::vector<glm::vec2> pts;
  for (int i = 0; i <= 50; ++i) {
    pts.push_back({i * 0.002f, 0});  // below the merge distance each
    pts.push_back({i * 0.002f, 0});  // and doubled
  }
  edge->set_points(pts);
  step(1, 0.02f);
  EXPECT_EQ(count("enter:line"), 1);
}

TEST_F(Physics2DTest, ClonesOwnTheirBodies) {
  GameObject* p = trigger_box("point", {0, 0}, {1, 1});
  step(1, 0.02f);
  // A collider without a Rigidbody2D still has a body of its own in this count.
  ASSERT_EQ(eng().physics2d().body_count(), 1);
  // The clone's log keeps pointing at the same events list, which is how its enter is seen further
  // down. The quaternion is the identity, since glm takes w first.
  GameObject* copy = instantiate(*p, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  step(1, 0.02f);
  EXPECT_EQ(eng().physics2d().body_count(), 2);
  destroy(p);
  step(1, 0.02f);
  EXPECT_EQ(eng().physics2d().body_count(), 1);
  // The copy still works where it was put.
  mover("line", {5, 0});
  step(1, 0.02f);
  EXPECT_EQ(count("enter:line"), 1);
  // The copy spans x from 4.5 to 5.5. The origin, where the destroyed original stood, must not
  // answer for it.
  EXPECT_TRUE(copy->get_component<BoxCollider2D>()->overlap_point({5.4f, 0.4f}));
  EXPECT_FALSE(copy->get_component<BoxCollider2D>()->overlap_point({0, 0}));
}

TEST_F(Physics2DTest, DeactivationEndsContactsAndReactivationRestoresThem) {
  trigger_box("point", {0, 0}, {1, 1});
  GameObject* m = mover("line", {0, 0});
  step(1, 0.02f);
  ASSERT_EQ(events, (std::vector<std::string>{"enter:line"}));
  m->set_active(false);
  // Read before any step: the body goes as soon as the object is switched off, while the exit is
  // only looked for after the next step. The one left is the box.
  EXPECT_EQ(eng().physics2d().body_count(), 1);
  step(1, 0.02f);
  EXPECT_EQ(events.back(), "exit:line");
  m->set_active(true);
  step(1, 0.02f);
  EXPECT_EQ(events.back(), "enter:line");
  EXPECT_EQ(count("enter:line"), 2);
  // Destroying the mover inside the trigger is quiet and frees its body.
  destroy(m);
  step(2, 0.02f);
  EXPECT_EQ(eng().physics2d().body_count(), 1);
}

TEST_F(Physics2DTest, CallbackThatDestroysTheOtherObjectIsSafe) {
  // Destroys and switches off the other object from inside the callback, the hardest moment for
  // physics to lose a body. The object must still be usable after destroy() returns, as the next
  // call relies on it.
  class Killer : public Behaviour<Killer> {
   public:
    int hits = 0;
    void on_trigger_enter_2d(Collider2D& other) override {
      ++hits;
      destroy(&other.game_object());
      other.game_object().set_active(false);
    }
  };
  GameObject* p = create_object("point");
  p->add_component<BoxCollider2D>()->is_trigger = true;
  auto* k = p->add_component<Killer>();
  mover("a", {0, 0});
  mover("b", {0.1f, 0});
  step(3, 0.02f);
  // Both movers overlap the box from the first step, so removing one must not swallow the other's
  // enter, and neither may be reported twice.
  EXPECT_EQ(k->hits, 2);
  EXPECT_EQ(eng().physics2d().body_count(), 1);
}

TEST_F(Physics2DTest, OverlapPointFindsTriggersAndSolidsAndHonoursLayers) {
  GameObject* a = trigger_box("trigger", {0, 0}, {2, 2});
  GameObject* s = create_object("solid");
  s->transform().set_position({5, 0, 0});
  s->add_component<CircleCollider2D>()->radius = 1;
  // Set after the collider was added, so queries have to go by the object's present layer.
  s->layer = 3;
  Physics2D& ph = eng().physics2d();
  // Bit n of the mask admits layer n, so 1u << 3 finds only the solid and its complement all but
  // it. The point {5.5, 0.5} is about 0.71 from the circle's centre, within its radius of 1.
  struct Case {
    glm::vec2 p;
    unsigned mask;
    GameObject* expect;
  };
  const Case cases[] = {
      {{0.9f, 0.9f}, kAllLayers, a}, {{1.1f, 0}, kAllLayers, nullptr}, {{5.5f, 0.5f}, kAllLayers, s},
      {{5.5f, 0.5f}, ~(1u << 3), nullptr}, {{5.5f, 0.5f}, 1u << 3, s},  {{3, 0}, kAllLayers, nullptr},
  };
  for (const Case& c : cases) {
    Collider2D* hit = ph.overlap_point(c.p, c.mask);
    EXPECT_EQ(hit ? &hit->game_object() : nullptr, c.expect) << c.p.x << "," << c.p.y;
  }
  // Queries see objects created this frame, before any step.
  GameObject* late = trigger_box("late", {-5, 0}, {1, 1});
  EXPECT_EQ(&ph.overlap_point({-5, 0})->game_object(), late);
}

TEST_F(Physics2DTest, RaycastHitsTheNearestWithinItsLength) {
  GameObject* near_box = create_object("near");
  near_box->transform().set_position({0, -2, 0});
  near_box->add_component<BoxCollider2D>()->size = {2, 1};
  GameObject* far_box = create_object("far");
  far_box->transform().set_position({0, -6, 0});
  far_box->add_component<BoxCollider2D>()->size = {2, 1};
  Physics2D& ph = eng().physics2d();

  // The near box is 1 high around y = -2, so its top face is at -1.5: distance 1.5, with the
  // normal facing back up the ray.
  RaycastHit2D hit = ph.raycast({0, 0}, {0, -1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit.collider->game_object(), near_box);
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  EXPECT_NEAR(hit.point.y, -1.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  EXPECT_FALSE(ph.raycast({0, 0}, {0, -1}, 1.0f));  // too short
  EXPECT_FALSE(ph.raycast({0, 0}, {0, 1}));         // nothing above
  // From inside: hit at the origin, as a tap test with a short ray wants.
  RaycastHit2D inside = ph.raycast({0.5f, -2}, {0, -1}, 0.1f);
  ASSERT_TRUE(inside);
  EXPECT_EQ(&inside.collider->game_object(), near_box);
  EXPECT_FLOAT_EQ(inside.distance, 0);
  // A zero direction only looks under the point.
  EXPECT_TRUE(ph.raycast({0, -6}, {0, 0}));
  // The near box ends at y = -2.5 and the far one begins at -5.5, so y = -4 lies in the gap.
  EXPECT_FALSE(ph.raycast({0, -4}, {0, 0}));
  // Layers filter casts too.
  near_box->layer = 2;
  RaycastHit2D masked = ph.raycast({0, 0}, {0, -1}, 10, ~(1u << 2));
  ASSERT_TRUE(masked);
  EXPECT_EQ(&masked.collider->game_object(), far_box);
}

TEST_F(Physics2DTest, DynamicBodyFallsAndRestsOnASolidFloor) {
  GameObject* floor = create_object("floor");
  floor->transform().set_position({0, -1, 0});
  floor->add_component<BoxCollider2D>()->size = {10, 1};
  GameObject* ball = create_object("ball");
  ball->transform().set_position({0, 3, 0});
  ball->add_component<Rigidbody2D>();
  ball->add_component<CircleCollider2D>()->radius = 0.5f;
  step(10, 0.02f);
  EXPECT_LT(ball->transform().position().y, 3.0f);
  EXPECT_LT(ball->get_component<Rigidbody2D>()->velocity.y, 0.0f);
  // Four more seconds to come down and settle. The centre then rests one radius above the floor's
  // face: -0.5 + 0.5 = 0.
  step(200, 0.02f);
  EXPECT_NEAR(ball->transform().position().y, 0.0f, 0.05f);  // on top of the floor's face at -0.5
}

TEST_F(Physics2DTest, ShapesFollowTheObjectsScaleAndBoundsReportIt) {
  GameObject* parent = create_object("level");
  parent->transform().set_local_scale({0.5f, 0.5f, 1});
  GameObject* child = create_object("box", parent);
  child->transform().set_local_position({4, 0, 0});
  auto* box = child->add_component<BoxCollider2D>();
  box->size = {2, 2};
  // Half scale puts the box's centre at x = 4 * 0.5 = 2 and makes it 1 wide, so it spans 1.5 to
  // 2.5. No step runs in this test: queries must pick up scale and size changes by themselves.
  EXPECT_TRUE(box->overlap_point({2.45f, 0.45f}));
  EXPECT_FALSE(box->overlap_point({2.6f, 0}));
  Bounds2D b = box->bounds();
  EXPECT_NEAR(b.min.x, 1.5f, 1e-3f);
  EXPECT_NEAR(b.max.y, 0.5f, 1e-3f);
  parent->transform().set_local_scale({1, 1, 1});
  // At full scale the box spans x from 3 to 5. Shrunk to size 1 below, it ends at 4.5 and loses
  // this point.
  EXPECT_TRUE(box->overlap_point({4.9f, 0.9f}));
  box->size = {1, 1};
  EXPECT_FALSE(box->overlap_point({4.9f, 0.9f}));
}

TEST_F(Physics2DTest, ABodySwitchedOffStaysPutAndComesBackWhereItsObjectIsWithItsVelocityAndShape) {
  GameObject* floor = create_object("floor");
  floor->transform().set_position({0, -1, 0});
  floor->add_component<BoxCollider2D>()->size = {10, 1};
  GameObject* ball = create_object("ball");
  ball->transform().set_position({0, 3, 0});
  auto* rb = ball->add_component<Rigidbody2D>();
  auto* circle = ball->add_component<CircleCollider2D>();
  circle->radius = 0.5f;
  step(10, 0.02f);
  ball->set_active(false);
  EXPECT_EQ(eng().physics2d().body_count(), 1);
  const glm::vec3 at = ball->transform().position();
  step(20, 0.02f);
  // Exact equality: while switched off the ball must not move at all, not even by rounding.
  EXPECT_EQ(ball->transform().position(), at);
  EXPECT_EQ(eng().physics2d().overlap_point({at.x, at.y}), nullptr);
  // Moved, thrown sideways and made bigger while away.
  ball->transform().set_position({2, 4, 0});
  // Replaces the speed gained in the fall. It is slow enough that about 6 s of drift, 1.8 units
  // from x = 2, keeps the ball on a floor that ends at x = 5.
  rb->velocity = {0.3f, 0};
  circle->radius = 1.0f;
  ball->set_active(true);
  step(1, 0.02f);
  EXPECT_EQ(eng().physics2d().body_count(), 2);
  EXPECT_GT(ball->transform().position().x, 2.0f);
  EXPECT_LT(ball->transform().position().y, 4.0f);
  // A point 0.8 from the centre lies inside the new radius of 1 but outside the old 0.5, so a hit
  // proves the shape was rebuilt.
  EXPECT_EQ(eng().physics2d().overlap_point({ball->transform().position().x + 0.8f, ball->transform().position().y}),
            circle);
  step(300, 0.02f);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << "rests on the floor with its new radius";
}

}  // namespace
