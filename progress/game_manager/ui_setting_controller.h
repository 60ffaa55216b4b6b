// UISettingController: the puzzle's settings panel with three switches
// (music, sound effects, vibration), each with an on and an off face. The
// switches change the user record in memory; it reaches the file with the
// next save. Main thread only.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace progress {

class UISettingController : public engine::Behaviour<UISettingController> {
 public:
  // The faces are shown inverted: while a switch is on its off face shows
  // (the button offers to turn it off), while it is off its on face shows.
  engine::Ref<engine::GameObject> musicOn;
  engine::Ref<engine::GameObject> musicOff;
  engine::Ref<engine::GameObject> soundOn;
  engine::Ref<engine::GameObject> soundOff;
  engine::Ref<engine::GameObject> vibrateOn;
  engine::Ref<engine::GameObject> vibrateOff;

  // The panel is shown: every switch shows its state.
  void on_enable() override;

  void ButtonMusic();
  void ButtonSound();
  void ButtonVibrate();
  void SetupMusicSetting();
  void SetupSoundSetting();
  void SetupVibrateSetting();
};

}  // namespace progress
