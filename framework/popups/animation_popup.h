// AnimationPopup plays the entry and exit animation of a panel: a scale pop
// or a slide from a screen edge, with a short overshoot. A scene singleton.
// Slides move the panel's UIRect anchored position (canvas reference pixels);
// scales tween the object's scale. Tweens run on game time. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "framework/singletons/singleton.h"

namespace framework {

enum class TypePopup : int32_t {
  Scale = 0,
  LeftToRight = 1,
  RightToLeft = 2,
  UpToDown = 3,
  DownToUp = 4,
  LeftToRightDefault = 5,
  RightToLeftDefault = 6,
  UpToDownDefault = 7,
  DownToUpDefault = 8,
};

class AnimationPopup : public engine::Behaviour<AnimationPopup>, public Singleton<AnimationPopup> {
 public:
  TypePopup typeShowPopup = TypePopup::Scale;
  TypePopup typeHidePopup = TypePopup::Scale;
  float timeExtra = 0.1f;  // seconds of the overshoot step
  engine::Ref<engine::GameObject> panel;  // the panel of Show() / Hide()

  void awake() override { Register(this); }

  // Activates `obj`, then animates it in over `time` + timeExtra seconds.
  void ShowPopup(engine::GameObject& obj, TypePopup typeShow, float time);
  // Animates `obj` out over timeExtra + `time` seconds, then deactivates it.
  void HidePopup(engine::GameObject& obj, TypePopup typeHide, float time);
  void Show();
  void Hide();
};

}  // namespace framework
