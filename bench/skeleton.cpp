// One frame of a skeleton of 30 bones and 40 slots: the animation state moves
// on (two tracks, every bone and slot keyed), the pose is laid and its world
// transforms worked out, and the slots' shapes are written for drawing. The
// budget is 50 microseconds a frame.
#include "engine/render2d/skeleton.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/render2d/skeleton_data.h"
#include "engine/render2d/skeleton_state.h"

namespace {

std::shared_ptr<const engine::SkeletonData> MakeData(int bones, int slots) {
  auto d = std::make_shared<engine::SkeletonData>();
  for (int b = 0; b < bones; ++b) {
    engine::BoneData bone;
    bone.name = "bone" + std::to_string(b);
    bone.parent = b == 0 ? -1 : (b - 1) / 2;  // a binary tree, five levels deep
    bone.position = {0.4f, 0.1f * static_cast<float>(b % 3)};
    bone.rotation = 10.0f * static_cast<float>(b % 5);
    d->bones.push_back(bone);
  }
  d->skins.push_back(engine::Skin{"default", {}});
  for (int s = 0; s < slots; ++s) {
    engine::SlotData slot;
    slot.name = "slot" + std::to_string(s);
    slot.bone = s % bones;
    slot.attachment = "shape";
    d->slots.push_back(slot);
    engine::Attachment att;
    engine::VectorShape shape;  // a twelve-sided polygon with an outline, like the level pictures
    for (int p = 0; p < 12; ++p) {
      const float a = static_cast<float>(p) * 0.5236f;
      shape.points.push_back({0.2f * std::cos(a), 0.2f * std::sin(a)});
    }
    shape.fill = {1, 0.5f, 0.2f, 1};
    shape.stroke = {0.2f, 0.2f, 0.3f, 1};
    att.shapes.push_back(shape);
    d->skins[0].attachments[s]["shape"] = att;
  }
  for (const char* name : {"base", "over"}) {
    engine::SkeletonAnimationData anim;
    anim.name = name;
    anim.duration = 1.2f;
    for (int b = 0; b < bones; ++b) {
      engine::BoneTimeline tl;
      tl.bone = b;
      for (int k = 0; k < 5; ++k) {
        const float t = 0.3f * static_cast<float>(k);
        const float v = static_cast<float>((k * 7 + b) % 5) - 2.0f;
        tl.rotate.keys.push_back({t, 5.0f * v, engine::CurveKind::Linear});
        tl.translate.keys.push_back({t, {0.02f * v, 0.01f * v}, engine::CurveKind::Linear});
        tl.scale.keys.push_back(
            {t, {1.0f + 0.02f * v, 1.0f - 0.02f * v}, k == 2 ? engine::CurveKind::Stepped : engine::CurveKind::Linear});
      }
      anim.bones.push_back(tl);
    }
    for (int s = 0; s < slots; ++s) {
      engine::SlotTimeline tl;
      tl.slot = s;
      tl.color.keys = {{0, glm::vec4(1)}, {0.6f, glm::vec4(1, 1, 1, 0.5f)}, {1.2f, glm::vec4(1)}};
      anim.slots.push_back(tl);
    }
    d->animations.push_back(anim);
  }
  return d;
}

void BM_SkeletonPoseAndDraw(benchmark::State& state) {
  auto data = MakeData(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  engine::Skeleton sk(data);
  engine::SkeletonAnimationState anim(data);
  anim.SetAnimation(0, "base", true);
  anim.SetAnimation(1, "over", true).alpha = 0.5f;
  std::vector<engine::VectorShape> shapes;
  for (auto _ : state) {
    anim.Update(1.0f / 60.0f);
    anim.Apply(sk);
    sk.update_world_transform();
    sk.draw(shapes);
    benchmark::DoNotOptimize(shapes.data());
  }
  state.counters["shapes"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_SkeletonPoseAndDraw)->Args({30, 40})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
