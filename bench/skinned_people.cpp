// Posing a street's people: N skinned copies of the generated person, each
// walking, standing, waving or riding at its own phase, in front of a street
// camera. One iteration is one frame's character work: every animator samples
// its clip into the joints, then the frame collector poses the bones (joint
// pose x inverse bind), culls and groups them into instanced draws. Budget:
// 40 people within 1 ms. The poses must change while timed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/quiet_engine.h"
#include "engine/render3d/animator.h"
#include "engine/core/engine.h"
#include "engine/render3d/render3d.h"
#include "engine/render3d/render3d_frame.h"
#include "engine/render3d/render3d_skinned_mesh.h"

namespace {

void BM_SkinnedPeople(benchmark::State& state) {
  auto eng = QuietEngine();
  engine::input().set_screen_size(1080, 1920);
  const auto file = std::filesystem::path(INKRIDE_BINARY_DIR) / "assets" / "models" / "humanoid.glb";
  engine::GameObject* person = engine::load_model(file.string());
  const int count = static_cast<int>(state.range(0));
  const char* states[] = {"Walking", "Standing", "Wave", "RideBikeLoop", "RideBikeStandingLoop"};
  std::vector<engine::Animator*> animators;
  std::vector<engine::Transform*> thighs;
  for (int i = 0; i < count; ++i) {
    // Two pavements of a street, people a metre and a half apart.
    const glm::vec3 at((i % 2 ? 6.0f : -6.0f), 0, 1.5f * static_cast<float>(i / 2));
    engine::GameObject* p = engine::instantiate(*person, at, glm::quat(1, 0, 0, 0));
    auto* a = p->get_component<engine::Animator>();
    if (!a) {
      state.SkipWithError("the person has no animator");
      return;
    }
    a->play(states[i % 5], static_cast<float>(i) / static_cast<float>(count));
    animators.push_back(a);
    thighs.push_back(p->transform().find("Hips/UpperLeg.L"));
  }
  engine::GameObject* cam = engine::create_object("Camera");
  cam->transform().set_position({0, 8, -22});
  cam->transform().look_at({0, 0, 15});
  auto* c = cam->add_component<engine::Camera>();
  c->orthographic = false;
  c->field_of_view = 60;
  c->far_clip = 300;

  engine::FrameCollector3D collector;
  engine::Frame3D frame;
  int64_t changed = 0, frames = 0;
  for (auto _ : state) {
    const glm::quat before = thighs[0] ? thighs[0]->local_rotation() : glm::quat();
    for (engine::Animator* a : animators) a->advance(1.0f / 60.0f);
    collector.collect(*eng, {1080, 1920}, frame);
    benchmark::DoNotOptimize(frame.bones.data());
    if (thighs[0] && std::abs(glm::dot(before, thighs[0]->local_rotation())) < 0.999999f) ++changed;
    ++frames;
  }
  if (changed < frames) state.SkipWithError("the poses did not change every frame");
  state.counters["people"] = static_cast<double>(frame.stats.skinned_renderers);
  state.counters["bones"] = static_cast<double>(frame.stats.bones);
  state.counters["draw_calls"] = static_cast<double>(frame.stats.draw_calls);
}
BENCHMARK(BM_SkinnedPeople)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
