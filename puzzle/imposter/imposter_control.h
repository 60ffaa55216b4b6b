// ImposterControl: the character of the imposter levels. It runs across the
// ground line now and then, stops once in the middle of each run, runs off,
// and falls over when tapped. A scene singleton on the character's own
// object; main thread only. Its delayed steps are bound to it and end with
// the level object it belongs to.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/render2d/skeleton_animation.h"
#include "framework/singletons/singleton.h"

namespace puzzle {

enum class stateImposter { Idle = 0, RunLeft = 1, RunRight = 2, Hello = 3, Hand = 4, Die = 5 };

class ImposterControl : public engine::Behaviour<ImposterControl>, public framework::Singleton<ImposterControl> {
 public:
  stateImposter state = stateImposter::Idle;
  stateImposter cacheState = stateImposter::Idle;  // run direction to resume after the stop
  engine::Ref<engine::SkeletonAnimation> charAnimator;
  engine::Ref<engine::GameObject> m_transform;
  bool killImposter = false;  // not used
  bool isHand = false;        // the stop in the middle has happened on this run
  std::string animDie = "Die";
  std::string animRun = "Run";
  std::string animIdle = "Idle";
  std::string animHand = "Hand";
  float speed = 0.05f;  // world units per frame
  float posY = -4.2f;   // ground line, world units

  // Ground line for a screen of width / height `aspect`.
  static float PosYForAspect(float aspect);

  void awake() override;
  void start() override;
  void update() override;

  void ClickImposter();
  // Starts a new run after `time` seconds.
  void Run(int time);
  void EndHand();
  void Die();

 private:
  void Play(const std::string& name, bool loop);
  void Step(float dx, stateImposter dir, const std::string& handAnim);
};

}  // namespace puzzle
