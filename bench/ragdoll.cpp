// Fallen people: N rigged copies of the generated person on a street, struck
// and falling, one engine frame of one fixed step per iteration (the limbs'
// physics, the write-back of eleven nested bodies each, the skinned poses
// taken from them). Every 1.5 s of game time they stand up and are struck
// again, so they are always falling or just landed while timed. Counter
// `moving`: people whose hips moved in an iteration, on average (must stay
// near N).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/quiet_engine.h"
#include "engine/render3d/animator.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render3d/render3d.h"
#include "ride/ragdoll/ragdoll_controller.h"
#include "ride/ragdoll/ragdoll_rig.h"

namespace {

using ride::kRagdollLimbCount;
using ride::RagdollController;
using ride::RigRagdoll;

void BM_RagdollStep(benchmark::State& state) {
  auto eng = QuietEngine();
  const auto file = std::filesystem::path(INKRIDE_BINARY_DIR) / "assets" / "models" / "humanoid.glb";
  engine::GameObject* model = engine::load_model(file.string());
  engine::GameObject* ground = engine::create_object("Street");
  ground->transform().set_position({0, -0.5f, 0});
  ground->add_component<engine::BoxCollider>()->size = {200, 1, 200};
  const int count = static_cast<int>(state.range(0));
  std::vector<ride::RagdollController*> people;
  for (int i = 0; i < count; ++i) {
    // Pavements 3 m apart, people 2.5 m apart along them.
    const glm::vec3 at(static_cast<float>(i % 4) * 3.0f, 0, 2.5f * static_cast<float>(i / 4));
    engine::GameObject* p = engine::instantiate(*model, at, engine::euler_to_quat({0, 37.0f * i, 0}));
    ride::RagdollController* rc = ride::RigRagdoll(*p);
    if (!rc) {
      state.SkipWithError("the person could not be rigged");
      return;
    }
    people.push_back(rc);
  }
  constexpr float kDt = 0.02f;
  eng->step_frames(2, kDt);
  const bool limp = state.range(1) != 0;
  auto strike = [&] {
    if (!limp) return;
    for (size_t i = 0; i < people.size(); ++i) {
      people[i]->DeactivateRagdoll();
      people[i]->RagdollStrike(people[i]->transform().forward() * (4.0f + static_cast<float>(i % 5)));
    }
  };
  strike();
  if (!limp) {
    // Walking along their pavements, their carriers pushed at walking pace.
    for (ride::RagdollController* rc : people) {
      rc->_anim->play("Walking", 0);
      rc->normalRigidbody->set_velocity(rc->transform().forward() * 1.4f);
    }
  }
  // Only the hips are read back here: a limb's world position walks its
  // parents, and reading every limb would be a third of the time measured.
  std::vector<glm::vec3> before(people.size());
  int64_t moves = 0, frames = 0;
  for (auto _ : state) {
    if (frames % 75 == 74) strike();
    if (!limp)
      for (ride::RagdollController* rc : people) rc->normalRigidbody->set_velocity(rc->transform().forward() * 1.4f);
    for (size_t i = 0; i < people.size(); ++i) before[i] = people[i]->_rigidbodies[0]->transform().position();
    eng->step_frames(1, kDt);
    for (size_t i = 0; i < people.size(); ++i)
      if (glm::distance(before[i], people[i]->_rigidbodies[0]->transform().position()) > 1e-4f) ++moves;
    ++frames;
  }
  state.counters["moving"] = benchmark::Counter(static_cast<double>(moves) / static_cast<double>(frames));
  state.counters["limbs"] = static_cast<double>(count * ride::kRagdollLimbCount);
  if (moves == 0) state.SkipWithError("nobody moved while timed");
}
// {people, struck}: one or 15 falling; 40 walking on their kinematic limbs
// (what a street full of animated people costs the physics).
BENCHMARK(BM_RagdollStep)->Args({1, 1})->Args({15, 1})->Args({40, 0})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
