// Scene singletons: cached, found, or made to survive scene loads.
#include <gtest/gtest.h>

#include "framework/singletons/singleton.h"
#include "tests/support/engine_fixture.h"

namespace sample {
// Two kinds of singleton are driven here: Manager, a component that is either found in the loaded
// scene or made on demand, and Counter, a plain struct held by SingletonClass. Scene loads test
// how long a Manager lives, and restart() tests that a Counter ends with its engine.
class Manager : public engine::Behaviour<Manager>, public framework::Singleton<Manager> {
 public:
  int value = 0;
};
struct Counter {
  int hits = 0;
};
}  // namespace sample

namespace {

class SingletonTest : public testsupport::EngineTest {};

TEST_F(SingletonTest, FoundInSceneElseCreatedAndKeptAcrossLoads) {
  eng().scenes().register_scene("A", [](engine::Engine&) {
    engine::create_object("placed")->add_component<sample::Manager>()->value = 5;
  });
  eng().scenes().register_scene("B", [](engine::Engine&) {});
  eng().scenes().load_scene_now("A");
  EXPECT_EQ(sample::Manager::Instance()->value, 5) << "the scene's own instance is found";
  eng().scenes().load_scene_now("B");
  sample::Manager* made = sample::Manager::Instance();
  EXPECT_EQ(made->value, 0);
  EXPECT_EQ(made->game_object().name, "Manager (Singleton)");
  // Scene A places another Manager with value 5, but the cached one must still be returned.
  eng().scenes().load_scene_now("A");
  EXPECT_EQ(sample::Manager::Instance(), made) << "the made one survives loads and stays cached";
}

TEST_F(SingletonTest, PlainSingletonIsPerEngine) {
  framework::SingletonClass<sample::Counter>::Instance().hits = 3;
  EXPECT_EQ(framework::SingletonClass<sample::Counter>::Instance().hits, 3);
  restart();
  EXPECT_EQ(framework::SingletonClass<sample::Counter>::Instance().hits, 0);
  // Existing() only looks, whereas Instance() would make a Manager and never give null.
  EXPECT_EQ(sample::Manager::Existing(), nullptr);
}

}  // namespace
