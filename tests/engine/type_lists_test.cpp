// The registry's per-class lists against a walk of every object: after any
// mix of adding, switching, (de)activating, re-parenting, cloning and
// destroying, lookups by type find exactly what the walk finds, in the same
// order, and the enabled lists hold exactly the enabled components.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render2d/render.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Tests the registry's lookups by type in two ways: a short script with hand-written expectations,
// and a seeded run of random edits after which check compares each lookup with a fresh walk. The
// small classes supply the relations to cover: a derived component found through its base, a plain
// interface mixed in beside the component base, and a class with no instances. Found lists must
// match the walk's order. Enabled lists are compared after sorting, so their order is free, but a
// missing or doubled entry still fails.
class Part : public Behaviour<Part> {};
class Gear : public Behaviour<Gear, Part> {};
class Plain : public Behaviour<Plain> {};
// Not a component itself. The virtual destructor makes it polymorphic, which the dynamic_cast to
// Component in walk needs when T is this interface.
struct Marked {
  virtual ~Marked() = default;
};
class Flag : public Behaviour<Flag>, public Marked {};

class TypeLists : public testsupport::EngineTest {
 protected:
  // What a walk of every object in slot order finds (the lookup before the lists).
  template <class T>
  std::vector<T*> walk(bool enabled_only) {
    std::vector<T*> out;
    eng().objects().for_each_object([&](GameObject& g) {
      if (!g.active_in_hierarchy() || g.is_destroying()) return;
      for (T* t : g.get_components<T>())
        if (!enabled_only || dynamic_cast<Component*>(t)->enabled()) out.push_back(t);
    });
    return out;
  }
  template <class T>
  std::vector<T*> listed_enabled() {
    // Collects the enabled components through both ways of iterating, which must agree element by
    // element before the result is sorted by address for comparison.
    std::vector<T*> out;
    for (T* t : eng().objects().view<T>()) out.push_back(t);
    std::vector<T*> each;
    eng().objects().each_enabled<T>([&](T* t) { each.push_back(t); });
    EXPECT_EQ(out, each);
    std::sort(out.begin(), out.end());
    return out;
  }
  template <class T>
  void check(const char* what) {
    SCOPED_TRACE(what);
    const std::vector<T*> all = walk<T>(false);
    EXPECT_EQ(eng().objects().find_objects_of_type<T>(), all);
    // The single lookup must give the first element of the full one, or null when nothing is
    // found.
    EXPECT_EQ(eng().objects().find_object_of_type<T>(), all.empty() ? nullptr : all.front());
    std::vector<T*> on = walk<T>(true);
    std::sort(on.begin(), on.end());
    EXPECT_EQ(listed_enabled<T>(), on);
  }
  // Expected main camera: the first enabled one tagged MainCamera, even if untagged ones come
  // before it; otherwise the first enabled one, or null if there is none.
  Camera* walk_main() {
    Camera* any = nullptr;
    for (Camera* c : walk<Camera>(true)) {
      if (c->game_object().tag == "MainCamera") return c;
      if (!any) any = c;
    }
    return any;
  }
};

TEST_F(TypeLists, SwitchedOffComponentsLeaveTheEnabledListAndDestroyedOnesNeverComeBack) {
  GameObject* g = create_object("g");
  Gear* gear = g->add_component<Gear>();
  Part* part = g->add_component<Part>();
  auto enabled_parts = [&] { return listed_enabled<Part>(); };
  std::vector<Part*> both{gear, part};
  // Sorted by address because listed_enabled returns its result that way; the find_objects_of_type
  // checks below use the order of adding instead.
  std::sort(both.begin(), both.end());
  EXPECT_EQ(enabled_parts(), both);
  gear->set_enabled(false);
  EXPECT_EQ(enabled_parts(), std::vector<Part*>{part});
  EXPECT_EQ(find_objects_of_type<Part>(), (std::vector<Part*>{gear, part})) << "a switched-off component is still found";
  g->set_active(false);
  EXPECT_TRUE(enabled_parts().empty());
  EXPECT_TRUE(find_objects_of_type<Part>().empty());
  // The component's own flag changes now but shows no effect until the object is active again.
  gear->set_enabled(true);
  EXPECT_TRUE(enabled_parts().empty()) << "switched on under an inactive object";
  g->set_active(true);
  EXPECT_EQ(enabled_parts(), both);
  destroy(part);
  EXPECT_EQ(find_objects_of_type<Part>(), std::vector<Part*>{gear}) << "gone as soon as destroy is asked";
  // No step has run since destroy, so switching the object off and on must not list the dying part
  // again.
  g->set_active(false);
  g->set_active(true);
  EXPECT_EQ(find_objects_of_type<Part>(), std::vector<Part*>{gear});
  destroy(g);
  EXPECT_TRUE(find_objects_of_type<Part>().empty());
  g->set_active(false);
  g->set_active(true);
  EXPECT_TRUE(find_objects_of_type<Part>().empty());
  step();
  EXPECT_TRUE(find_objects_of_type<Part>().empty());
  // After the step no entry may remain, not even one that lookups would skip.
  EXPECT_EQ(eng().objects().listed_count(), 0u);
}

TEST_F(TypeLists, RandomEditsFindWhatAWalkOfEveryObjectFinds) {
  // The fixed seed makes a failing round repeatable with the same standard library.
  std::mt19937 rng(7);
  std::vector<Ref<GameObject>> objects;
  GameObject* templ = create_object("template");
  templ->add_component<Gear>();
  templ->add_component<Camera>();
  // The template is never put in objects, so pick cannot choose it. Its clones are switched on in
  // case 9.
  templ->set_active(false);
  auto pick = [&]() -> GameObject* {
    std::vector<GameObject*> alive;
    for (auto& r : objects)
      if (GameObject* g = r.get(); g && !g->is_destroying()) alive.push_back(g);
    if (alive.empty()) return nullptr;
    return alive[std::uniform_int_distribution<size_t>(0, alive.size() - 1)(rng)];
  };
  for (int round = 0; round < 1500; ++round) {
    const int op = std::uniform_int_distribution<int>(0, 11)(rng);
    GameObject* g = pick();
    switch (op) {
      case 0:
      case 1: objects.emplace_back(create_object("o", op == 1 ? g : nullptr)); break;
      case 2:
        if (g) {
          const int kind = std::uniform_int_distribution<int>(0, 3)(rng);
          if (kind == 0) g->add_component<Part>();
          if (kind == 1) g->add_component<Gear>();
          if (kind == 2) g->add_component<Flag>();
          if (kind == 3) {
            g->add_component<Camera>();
            if (rng() % 2) g->tag = "MainCamera";
          }
        }
        break;
      case 3:
      case 4:
        if (g && !g->components().empty()) {
          auto& cs = g->components();
          Component* c = cs[rng() % cs.size()].get();
          c->set_enabled(!c->enabled());
        }
        break;
      case 5:
        if (g) g->set_active(!g->active_self());
        break;
      case 6:
        if (g) {
          GameObject* p = pick();
          // Drawing g itself means no parent. Since g is alive, pick cannot return null here.
          g->transform().set_parent(p == g ? nullptr : p);
        }
        break;
      case 7:
        if (g && rng() % 3 == 0) destroy(g);
        break;
      case 8:
        if (g && !g->components().empty() && rng() % 2) destroy(g->components().front().get());
        break;
      case 9: objects.emplace_back(instantiate(*templ))->set_active(true); break;
      case 10: step(); break;
      case 11:
        // Unlike case 7, this does not leave the removal to a later step.
        if (g && rng() % 4 == 0) eng().objects().destroy_immediate(g);
        break;
    }
    // Up to five edits build up between comparisons, including destroys that no step has followed
    // yet.
    if (round % 5 == 0) {
      check<Part>("Part");
      check<Gear>("Gear");
      check<Marked>("an interface");
      check<Camera>("Camera");
      EXPECT_EQ(Camera::main(), walk_main());
      // Stops at the first bad round, so later mismatches do not bury it.
      if (HasFailure()) {
        ADD_FAILURE() << "after round " << round;
        return;
      }
    }
  }
  check<Plain>("a class nobody added");
}

}  // namespace
