/*
 * Moves a character across the screen with a small state machine. Run waits, then places it at one
 * side and sets a running state; update passes each frame's distance to Step, which halts it past
 * the middle until EndHand resumes the saved direction. Once it is off the far side, Step
 * schedules the next Run. A tap switches to Die, and three seconds later the character is moved
 * aside and scheduled again.
 */
#include "puzzle/imposter/imposter_control.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/random.h"

namespace puzzle {

// Taller screens get a lower line: 1080 by 1920 (0.5625) gives -4.2, 1080 by 2160 (0.5) gives
// -4.25 and 1080 by 2400 (0.45) gives -4.34.
float ImposterControl::PosYForAspect(float aspect) {
  if (aspect > 0.56f) return -4.2f;
  if (aspect > 0.49f) return -4.25f;
  return -4.34f;
}

void ImposterControl::awake() {
  Register(this);
  charAnimator = game_object().get_component<engine::SkeletonAnimation>();
  m_transform = &game_object();
  const engine::Input& in = engine::input();
  const float r =
      in.screen_height() > 0 ? static_cast<float>(in.screen_width()) / static_cast<float>(in.screen_height()) : 0.5625f;
  posY = PosYForAspect(r);
}

// Hidden until the level wakes it (ImposterWake).
void ImposterControl::start() { game_object().set_active(false); }

void ImposterControl::Play(const std::string& name, bool loop) {
  if (engine::SkeletonAnimation* a = charAnimator.get())
    if (a->valid()) a->state().SetAnimation(0, name, loop);
}

void ImposterControl::Step(float dx, stateImposter dir, const std::string& handAnim) {
  engine::GameObject* self = m_transform.get();
  if (!self) return;
  glm::vec3 p = self->transform().position();
  p.x += dx;
  self->transform().set_position(p);
  const bool passedMiddle = dir == stateImposter::RunRight ? p.x > 0.0f : p.x < 0.0f;
  const bool left = dir == stateImposter::RunRight ? p.x > 5.0f : p.x < -5.0f;
  // After the middle is passed this stays true for the rest of the run, so isHand limits the stop
  // to one per run. Run clears it.
  if (passedMiddle && !isHand) {
    isHand = true;
    state = stateImposter::Hand;
    cacheState = dir;
    Play(handAnim, true);
    invoke("EndHand", 3.0f, [this] { EndHand(); });
  } else if (left) {
    state = stateImposter::Idle;
    Run(engine::random().range(10, 15));
  }
}

void ImposterControl::update() {
  // The step is per frame and not scaled by frame time; a time scale of 0 holds the character
  // still.
  const float dx = speed * engine::time().time_scale();
  switch (state) {
    case stateImposter::RunRight:
      Step(dx, stateImposter::RunRight, animHand);
      break;
    case stateImposter::RunLeft:
      Step(-dx, stateImposter::RunLeft, animIdle);
      break;
    default:
      break;
  }
}

void ImposterControl::Run(int time) {
  isHand = false;
  invoke("Run", static_cast<float>(time), [this] {
    Play(animRun, true);
    engine::GameObject* self = m_transform.get();
    if (!self) return;
    if (engine::random().range(0, 2) == 1) {
      state = stateImposter::RunLeft;
      self->transform().set_position({4.0f, posY, 0.0f});
      // The negative x scale mirrors the picture, so it faces the way it runs.
      self->transform().set_local_scale({-0.6f, 0.6f, 1.0f});
    } else {
      state = stateImposter::RunRight;
      self->transform().set_position({-4.0f, posY, 0.0f});
      self->transform().set_local_scale({0.6f, 0.6f, 1.0f});
    }
  });
}

void ImposterControl::EndHand() {
  state = cacheState;
  Play(animRun, true);
}

void ImposterControl::ClickImposter() {
  if (state == stateImposter::Die) return;
  state = stateImposter::Die;
  Play(animDie, false);
  invoke("Die", 3.0f, [this] { Die(); });
}

void ImposterControl::Die() {
  if (engine::GameObject* self = m_transform.get()) self->transform().set_position({4.0f, posY, 0.0f});
  state = stateImposter::Idle;
  Run(engine::random().range(5, 10));
}

}  // namespace puzzle
