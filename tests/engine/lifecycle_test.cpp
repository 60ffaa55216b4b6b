// Frame order, hooks, deferred destruction, weak references and cloning.
#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

std::vector<std::string>* g_trace = nullptr;  // set per test; hooks append

// Each hook appends "id:hook" to the shared trace. On an active object awake and enable run inside
// add_component, before the caller can change id, so they are logged under "r" even when a test
// renames the recorder on the next line. g_trace must be set before a recorder is added.
class Recorder : public Behaviour<Recorder> {
 public:
  std::string id = "r";
  void awake() override { g_trace->push_back(id + ":awake"); }
  void on_enable() override { g_trace->push_back(id + ":enable"); }
  void start() override { g_trace->push_back(id + ":start"); }
  void update() override { g_trace->push_back(id + ":update"); }
  void fixed_update() override { g_trace->push_back(id + ":fixed"); }
  void late_update() override { g_trace->push_back(id + ":late"); }
  void on_disable() override { g_trace->push_back(id + ":disable"); }
  void on_destroy() override { g_trace->push_back(id + ":destroy"); }
};

class Linker : public Behaviour<Linker> {
 public:
  Ref<GameObject> inside;   // points into the same hierarchy
  Ref<GameObject> outside;  // points elsewhere
  Ref<Linker> peer;
  int value = 0;
};

class LifecycleTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_trace = &trace;
  }
  // The base goes first, while g_trace still points at the vector: objects that end with the
  // engine may run their disable and destroy hooks, which write through it.
  void TearDown() override {
    EngineTest::TearDown();
    g_trace = nullptr;
  }
  int count(const std::string& s) const { return static_cast<int>(std::count(trace.begin(), trace.end(), s)); }
  std::vector<std::string> trace;
};

TEST_F(LifecycleTest, HooksRunInOrderAndStartPrecedesFirstUpdate) {
  GameObject* g = create_object("a");
  g->add_component<Recorder>();
  ASSERT_EQ(trace, (std::vector<std::string>{"r:awake", "r:enable"}));
  // awake and enable are already in the trace, but start waits for the first frame, where it comes
  // before the fixed step as well as before update.
  step(1, 0.02f);  // exactly one fixed step
  EXPECT_EQ(trace, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:fixed", "r:update", "r:late"}));
}

TEST_F(LifecycleTest, FixedStepsFollowElapsedGameTime) {
  create_object("a")->add_component<Recorder>();
  struct Case {
    float frame_time;
    int frames;
    int fixed_steps;
  };
  // 0.02 s steps: 60 fps gives 1 step every ~1.2 frames; a long frame is capped at 1/3 s.
  const Case cases[] = {{0.01f, 10, 5}, {0.02f, 5, 5}, {0.05f, 4, 10}, {1.0f, 1, 16}};
  // The cases share one engine, and time left over from a frame carries into the next. The first
  // three come out even, e.g. 4 x 0.05 s = 0.2 s = 10 steps. The capped one gives 16 steps (0.32
  // s) and leaves about 0.013 s, so a case added after it would start with that remainder.
  for (const Case& c : cases) {
    trace.clear();
    step(c.frames, c.frame_time);
    EXPECT_EQ(count("r:fixed"), c.fixed_steps) << "frame time " << c.frame_time;
    EXPECT_EQ(count("r:update"), c.frames);
  }
}

TEST_F(LifecycleTest, TimeScaleZeroStopsFixedStepsButNotFrames) {
  create_object("a")->add_component<Recorder>();
  eng().time().set_time_scale(0);
  // Ten frames of 0.05 s would give 25 fixed steps at normal scale. Game time stays at exactly 0
  // while real time reaches 0.5 s, compared with a tolerance because it is a sum of float steps.
  step(10, 0.05f);
  EXPECT_EQ(count("r:fixed"), 0);
  EXPECT_EQ(count("r:update"), 10);
  EXPECT_DOUBLE_EQ(eng().time().time(), 0.0);
  EXPECT_NEAR(eng().time().realtime_since_startup(), 0.5, 1e-6);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* parent = create_object("parent");
  GameObject* child = create_object("child", parent);
  auto* rp = parent->add_component<Recorder>();
  rp->id = "p";
  child->add_component<Recorder>()->id = "c";
  Ref<GameObject> pref(parent), cref(child);
  step(1, 0.001f);  // frames too short for a fixed step keep the trace to update/late
  // Drops awake, enable and start, so that only what follows destroy is compared.
  trace.clear();
  // destroy only marks the object: is_destroying() is true at once, yet references still resolve
  // and one more update and late_update run. The parent finishes both of its closing hooks before
  // the child begins, so a child's on_disable must not count on a parent component that has not
  // yet had on_destroy.
  destroy(parent);
  EXPECT_TRUE(pref) << "still there until the frame ends";
  EXPECT_TRUE(parent->is_destroying());
  step(1, 0.001f);
  EXPECT_FALSE(pref);
  EXPECT_FALSE(cref) << "children go with their parent";
  // The frame still updated both before they went; then disable and destroy, parent first.
  EXPECT_EQ(trace, (std::vector<std::string>{"p:update", "c:update", "p:late", "c:late", "p:disable", "p:destroy",
                                             "c:disable", "c:destroy"}));
}

// After step() the pointer a is dangling and only ra may be used. ra has to read empty whether or
// not b lands at the same address, so a reference cannot go by the address or slot alone.
TEST_F(LifecycleTest, StaleReferenceReadsEmptyEvenWhenTheSlotIsReused) {
  GameObject* a = create_object("a");
  Ref<GameObject> ra(a);
  destroy(a);
  step();
  GameObject* b = create_object("b");  // very likely takes the freed slot
  EXPECT_EQ(ra.get(), nullptr);
  EXPECT_NE(Ref<GameObject>(b).get(), nullptr);
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationReEnables) {
  GameObject* parent = create_object("parent");
  GameObject* child = create_object("child", parent);
  child->add_component<Recorder>()->id = "c";
  step(1, 0.001f);
  trace.clear();
  // Only the parent's own flag changes. The child keeps active_self() but is no longer active in
  // the hierarchy, so the first step below adds no update. Coming back gives enable without a
  // second awake or start.
  parent->set_active(false);
  EXPECT_FALSE(child->active_in_hierarchy());
  EXPECT_TRUE(child->active_self());
  step(1, 0.001f);
  parent->set_active(true);
  step(1, 0.001f);
  EXPECT_EQ(trace, (std::vector<std::string>{"c:disable", "c:enable", "c:update", "c:late"}));
}

TEST_F(LifecycleTest, ComponentsOnAnInactiveObjectWakeWhenItIsFirstActivated) {
  GameObject* g = create_object("g");
  g->set_active(false);
  // On an inactive object add_component runs no hook at all. awake is put off until the first
  // activation, and start, update and late_update follow in the next frame.
  g->add_component<Recorder>();
  step(1, 0.001f);
  EXPECT_TRUE(trace.empty());
  g->set_active(true);
  step(1, 0.001f);
  EXPECT_EQ(trace, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:update", "r:late"}));
}

TEST_F(LifecycleTest, CloneCopiesFieldsAndRepointsInnerReferences) {
  GameObject* elsewhere = create_object("elsewhere");
  GameObject* root = create_object("root");
  GameObject* leaf = create_object("leaf", root);
  leaf->transform().set_local_position({1, 2, 3});
  auto* a = root->add_component<Linker>();
  auto* b = leaf->add_component<Linker>();
  a->inside = leaf;
  a->outside = elsewhere;
  a->peer = b;
  a->value = 7;
  // The two Linkers point at each other, parent to child and child to parent. Whichever is copied
  // first refers to something not copied yet, so repointing needs the whole set of copies.
  b->peer = a;

  GameObject* copy = instantiate(*root);
  ASSERT_NE(copy, root);
  EXPECT_EQ(copy->name, "root(Clone)");
  auto* ca = copy->get_component<Linker>();
  ASSERT_NE(ca, nullptr);
  // Child order is kept in the copy, so child 0 is the counterpart of leaf.
  GameObject* copy_leaf = &copy->transform().child(0)->game_object();
  EXPECT_EQ(ca->value, 7);
  EXPECT_EQ(ca->inside.get(), copy_leaf) << "inner reference follows the copy";
  EXPECT_EQ(ca->outside.get(), elsewhere) << "outer reference is kept";
  EXPECT_EQ(ca->peer.get(), copy_leaf->get_component<Linker>());
  EXPECT_EQ(copy_leaf->get_component<Linker>()->peer.get(), ca);
  EXPECT_EQ(copy_leaf->transform().local_position(), glm::vec3(1, 2, 3));
  // The original is untouched.
  EXPECT_EQ(a->inside.get(), leaf);
}

TEST_F(LifecycleTest, ClonedHierarchyIsWholeBeforeAwake) {
  class PeerCheck : public Behaviour<PeerCheck> {
   public:
    Ref<GameObject> other;
    bool saw_other_component = false;
    void awake() override { saw_other_component = other && other->get_component<Recorder>(); }
  };
  GameObject* root = create_object("root");
  GameObject* leaf = create_object("leaf", root);
  // This awake runs at once, while other is still empty, so the original's flag stays false. A
  // true flag in the copy can only come from the copy's own awake, which needs the reference set
  // and the Recorder already attached.
  auto* pc = root->add_component<PeerCheck>();
  pc->other = leaf;
  leaf->add_component<Recorder>();
  trace.clear();
  GameObject* copy = instantiate(*root);
  EXPECT_TRUE(copy->get_component<PeerCheck>()->saw_other_component);
  // The trace was cleared after the original Recorder woke, so the one entry belongs to the copy.
  EXPECT_EQ(count("r:awake"), 1);
}

// Component classes of every shape a lookup by type meets: declared through
// Behaviour, on a Behaviour-declared base, on a plain Component subclass,
// derived from a Behaviour class without its own Behaviour, and with an
// interface beside Component.
class Base1 : public Behaviour<Base1> {};
// The second argument names the base class to derive from; with one argument, as in Base1, the
// class sits directly on the engine's component base.
class OnBase1 : public Behaviour<OnBase1, Base1> {};
class PlainBase : public Component {};
class OnPlainBase : public Behaviour<OnPlainBase, PlainBase> {};
class Bare : public Behaviour<Bare> {};
class BareSub : public Bare {
 public:
  // Behaviour<Bare> knows only Bare, so its own cloning would yield a Bare, and looking up BareSub
  // on the instantiated object would find nothing. A plain subclass that is to be cloned as itself
  // needs this override.
  std::unique_ptr<Component> clone_component() const override { return std::make_unique<BareSub>(*this); }
};
class Speaker {
 public:
  // A virtual member makes the interface polymorphic, which the dynamic_cast from Speaker back to
  // Component below requires.
  virtual ~Speaker() = default;
};
class Talker : public Behaviour<Talker>, public Speaker {};
class PlainOverBase1 : public Base1 {};  // a plain class over a Behaviour-declared one
class OnPlainOverBase1 : public Behaviour<OnPlainOverBase1, PlainOverBase1> {};

TEST_F(LifecycleTest, LookupsByTypeFindEveryClassAComponentIs) {
  GameObject* g = create_object("mixed");
  auto* on_plain = g->add_component<OnPlainBase>();
  auto* on_base = g->add_component<OnBase1>();
  auto* sub = g->add_component<BareSub>();
  auto* talker = g->add_component<Talker>();
  auto* doomed = g->add_component<Base1>();
  auto* last = g->add_component<Base1>();
  auto* over = g->add_component<OnPlainOverBase1>();
  // Seven components were added and this one sits at index 4. The index checks below use only 0 to
  // 3, so they hold whether or not the pending one still takes up a place in the list.
  engine::destroy(doomed);  // pending: lookups pass over it at once
  GameObject* copy = instantiate(*g);
  for (GameObject* o : {g, copy}) {
    SCOPED_TRACE(o->name);
    const auto& cs = o->components();
    const auto at = [&](size_t i) { return cs[i].get(); };
    // A single lookup returns the first match in the order of adding. Base1 therefore gives the
    // OnBase1 at index 1, not the plain Base1 added later.
    EXPECT_EQ(o->get_component<Component>(), at(0));
    EXPECT_EQ(o->get_component<OnPlainBase>(), at(0));
    EXPECT_EQ(o->get_component<PlainBase>(), at(0));
    EXPECT_EQ(o->get_component<OnBase1>(), at(1));
    EXPECT_EQ(o->get_component<Base1>(), at(1)) << "a base declared through Behaviour";
    EXPECT_EQ(o->get_component<Bare>(), at(2));
    EXPECT_EQ(o->get_component<BareSub>(), at(2)) << "a class Behaviour did not declare";
    EXPECT_EQ(static_cast<Component*>(o->get_component<Talker>()), at(3));
    EXPECT_EQ(dynamic_cast<Component*>(o->get_component<Speaker>()), at(3)) << "an interface beside Component";
    EXPECT_EQ(o->get_component<Recorder>(), nullptr);
    // The three are OnBase1, the remaining Base1 and OnPlainOverBase1, which reaches Base1 through
    // a plain class in between.
    EXPECT_EQ(o->get_components<Base1>().size(), 3u) << "the one pending destruction is left out";
    EXPECT_EQ(o->get_components<PlainOverBase1>().size(), 1u);
    EXPECT_EQ(o->get_components<PlainBase>().size(), 1u);
    EXPECT_EQ(o->get_components<Component>().size(), 6u);
  }
  EXPECT_EQ(g->get_components<Base1>(), (std::vector<Base1*>{on_base, last, over}));
  EXPECT_EQ(g->get_component<PlainBase>(), on_plain);
  EXPECT_EQ(g->get_component<Base1>(), on_base);
  EXPECT_EQ(g->get_component<BareSub>(), sub);
  EXPECT_EQ(g->get_component<Speaker>(), static_cast<Speaker*>(talker));
}

TEST_F(LifecycleTest, FindByNameTagAndType) {
  GameObject* a = create_object("alpha");
  a->tag = "line";
  GameObject* b = create_object("beta", a);
  b->add_component<Recorder>();
  GameObject* hidden = create_object("hidden");
  hidden->add_component<Recorder>()->id = "h";
  // Deactivated after its recorder was added, so the component exists but is counted only when
  // inactive objects are asked for: 1 without the flag, 2 with it.
  hidden->set_active(false);
  EXPECT_EQ(find("alpha"), a);
  EXPECT_EQ(find("alpha/beta"), b);
  EXPECT_EQ(find("missing"), nullptr);
  EXPECT_EQ(find_with_tag("line"), a);
  EXPECT_EQ(find_objects_of_type<Recorder>().size(), 1u);
  EXPECT_EQ(find_objects_of_type<Recorder>(true).size(), 2u);
  EXPECT_EQ(a->get_component_in_children<Recorder>(), b->get_component<Recorder>());
}

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsOnly) {
  eng().scenes().register_scene("One", [](Engine&) {
    create_object("one-object");
    GameObject* keeper = create_object("keeper");
    dont_destroy_on_load(*keeper);
  });
  eng().scenes().register_scene("Two", [](Engine&) { create_object("two-object"); });
  std::vector<std::string> events;
  // Registered before the first load so that "loaded One" is caught too. On a change of scene the
  // old one is reported unloaded before the new one is reported loaded.
  eng().scenes().on_scene_loaded([&](const std::string& s) { events.push_back("loaded " + s); });
  eng().scenes().on_scene_unloaded([&](const std::string& s) { events.push_back("unloaded " + s); });
  ASSERT_TRUE(eng().scenes().load_scene_now("One"));
  EXPECT_NE(find("one-object"), nullptr);
  // True here means the name is known and the load is queued, not that it has happened; an
  // unregistered name is refused at the call. load_scene_now switches before it returns.
  ASSERT_TRUE(eng().scenes().load_scene("Two"));
  EXPECT_NE(find("one-object"), nullptr) << "the load waits for the end of the frame";
  step();
  EXPECT_EQ(find("one-object"), nullptr);
  EXPECT_NE(find("keeper"), nullptr);
  EXPECT_NE(find("two-object"), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded One", "unloaded One", "loaded Two"}));
  EXPECT_FALSE(eng().scenes().load_scene("Nowhere"));
}

TEST_F(LifecycleTest, TransformKeepsWorldPoseWhenReparented) {
  GameObject* p = create_object("p");
  p->transform().set_position({10, 0, 0});
  p->transform().set_euler_angles({0, 90, 0});
  p->transform().set_local_scale({2, 2, 2});
  GameObject* c = create_object("c");
  c->transform().set_position({10, 0, 5});
  // True keeps the world pose and works out a new local one. The child is 5 along world +Z from
  // the parent; a yaw of 90 degrees takes local +X to world -Z, so that is -5 along local X, and
  // the scale of 2 makes it -2.5.
  c->transform().set_parent(p, true);
  EXPECT_NEAR(glm::distance(c->transform().position(), glm::vec3(10, 0, 5)), 0, 1e-4);
  // +Z of a parent yawed 90 degrees points along world +X.
  EXPECT_NEAR(c->transform().local_position().x, -2.5f, 1e-4);
  GameObject* d = create_object("d");
  d->transform().set_local_position({1, 0, 0});
  // False keeps the local numbers and lets the world pose move: (1, 0, 0) is scaled to (2, 0, 0),
  // turned to (0, 0, -2) and added to (10, 0, 0).
  d->transform().set_parent(p, false);
  EXPECT_NEAR(glm::distance(d->transform().position(), glm::vec3(10, 0, -2)), 0, 1e-4);
}

}  // namespace
