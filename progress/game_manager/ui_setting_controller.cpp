/*
 * Each button flips its switch in the user record, redraws that switch's faces and plays the
 * click; the music and sound buttons also have GameManager bring its volumes into line. Faces and
 * volumes are both worked out from the record, so the record has to change first.
 */
#include "progress/game_manager/ui_setting_controller.h"

#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"

namespace progress {

namespace {

void ShowFaces(const engine::Ref<engine::GameObject>& on_face, const engine::Ref<engine::GameObject>& off_face,
               bool switched_on) {
  if (engine::GameObject* g = on_face.get()) g->set_active(!switched_on);
  if (engine::GameObject* g = off_face.get()) g->set_active(switched_on);
}

UserData& Record() { return UserDataManager::Instance().GetService(); }

}  // namespace

void UISettingController::on_enable() {
  SetupMusicSetting();
  SetupSoundSetting();
  SetupVibrateSetting();
}

void UISettingController::SetupMusicSetting() { ShowFaces(musicOn, musicOff, Record().MusicEnabled); }
void UISettingController::SetupSoundSetting() { ShowFaces(soundOn, soundOff, Record().SoundEnabled); }
void UISettingController::SetupVibrateSetting() { ShowFaces(vibrateOn, vibrateOff, Record().VibrationEnabled); }

void UISettingController::ButtonMusic() {
  Record().MusicEnabled = !Record().MusicEnabled;
  SetupMusicSetting();
  GameManager::Instance().SetupMusic();
  GameManager::Instance().PLaySoundButton();
}

void UISettingController::ButtonSound() {
  Record().SoundEnabled = !Record().SoundEnabled;
  SetupSoundSetting();
  // Comes before the click so that the click follows the new setting: switching sound off plays it
  // at volume 0, switching it on at volume 1.
  GameManager::Instance().SetupSound();
  GameManager::Instance().PLaySoundButton();
}

void UISettingController::ButtonVibrate() {
  Record().VibrationEnabled = !Record().VibrationEnabled;
  SetupVibrateSetting();
  GameManager::Instance().PLaySoundButton();
}

}  // namespace progress
