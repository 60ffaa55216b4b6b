/*
 * Plays each preset as a chain of tweens on its own object, with a delayed call marking the end of
 * the pass. SetAnimation renews the track's entry and raises its generation, then StartPass plays
 * one pass; the delayed call raises Complete and starts the next pass if the track loops. Tracks
 * have separate entries but share one transform, so starting a pass on one cancels the motion of
 * another.
 */
#include "puzzle/skeleton_anim/skeleton_animation.h"

#include "engine/tween.h"

namespace puzzle {

float SkeletonAnimation::Duration(const std::string& name) {
  if (name == "pop") return 0.45f;
  if (name == "idle") return 1.6f;
  if (name == "wiggle") return 0.6f;
  if (name == "jump") return 0.6f;
  if (name == "spin") return 0.8f;
  if (name == "bounce") return 0.5f;
  return 1.0f;
}

void SkeletonAnimation::awake() {
  rest_scale_ = transform().local_scale();
  rest_position_ = transform().local_position();
  rest_known_ = true;
}

SkeletonAnimation::TrackEntry& SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  // A call before awake must still record the rest pose before a tween changes it.
  if (!rest_known_) awake();
  TrackEntry& e = tracks_[track];
  // The fresh entry drops the old Complete handler and pass count, so a caller sets Complete on
  // the returned reference after this call.
  e = TrackEntry{};
  e.animation = name;
  e.loop = loop;
  e.duration = Duration(name);
  ++generation_[track];
  StartPass(track);
  return e;
}

const SkeletonAnimation::TrackEntry* SkeletonAnimation::Current(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : &it->second;
}

void SkeletonAnimation::StartPass(int track) {
  TrackEntry& e = tracks_[track];
  engine::GameObject& g = game_object();
  // Tweens are cancelled before the rest pose is restored, so a preset cut short leaves no pose
  // behind for the new one to start from.
  engine::tween::cancel(g);
  g.transform().set_local_scale(rest_scale_);
  g.transform().set_local_position(rest_position_);
  g.transform().set_local_euler_angles({0, 0, 0});
  const float d = e.duration;
  const glm::vec3 s = rest_scale_;
  const glm::vec3 p = rest_position_;
  if (e.animation == "pop") {
    g.transform().set_local_scale(s * 0.2f);
    // The legs split one pass: at 0.45 s, pop grows for 0.27 s to 1.12 times the rest scale, then
    // settles for 0.18 s.
    engine::tween::scale(g, s * 1.12f, d * 0.6f).set_ease(engine::Ease::OutQuad).on_complete([&g, s, d] {
      engine::tween::scale(g, s, d * 0.4f).set_ease(engine::Ease::InOutQuad);
    });
  } else if (e.animation == "idle") {
    engine::tween::scale(g, s * 1.04f, d * 0.5f).set_ease(engine::Ease::InOutSine).on_complete([&g, s, d] {
      engine::tween::scale(g, s, d * 0.5f).set_ease(engine::Ease::InOutSine);
    });
  } else if (e.animation == "wiggle") {
    engine::tween::rotate_local(g, {0, 0, 7}, d * 0.25f).on_complete([&g, d] {
      engine::tween::rotate_local(g, {0, 0, -7}, d * 0.5f).on_complete(
          [&g, d] { engine::tween::rotate_local(g, {0, 0, 0}, d * 0.25f); });
    });
  } else if (e.animation == "jump" || e.animation == "bounce") {
    const float h = e.animation == "jump" ? 0.35f : 0.15f;
    engine::tween::move_local(g, p + glm::vec3(0, h, 0), d * 0.5f).set_ease(engine::Ease::OutQuad).on_complete(
        [&g, p, d] { engine::tween::move_local(g, p, d * 0.5f).set_ease(engine::Ease::InQuad); });
  } else if (e.animation == "spin") {
    engine::tween::value(g, 0.0f, 360.0f, d, [&g](float a) { g.transform().set_local_euler_angles({0, 0, a}); })
        .set_ease(engine::Ease::InOutQuad);
  }
  const uint64_t gen = generation_[track];
  invoke("pass" + std::to_string(track), d, [this, track, gen] {
    if (generation_[track] != gen) return;  // the track was set again meanwhile
    TrackEntry& cur = tracks_[track];
    ++cur.passes;
    const bool again = cur.loop;
    auto complete = cur.Complete;  // the handler may set the track again
    if (complete) complete();
    // The generation is compared again because a handler that called SetAnimation has already
    // started its own pass.
    if (again && generation_[track] == gen) StartPass(track);
  });
}

}  // namespace puzzle
