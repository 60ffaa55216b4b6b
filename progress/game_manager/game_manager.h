// GameManager: the puzzle's persistent manager. It survives scene loads and
// holds the game-wide sound sources, the pen and eraser catalogues, the number
// of levels and the screen-shape factor. Reached through Instance(); main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "progress/game_manager/catalogue.h"

namespace progress {

class GameManager : public engine::Behaviour<GameManager> {
 public:
  // Scene data. Values the scene leaves unset are filled in awake: maxLevel
  // from the level assets that exist, the catalogues from assets/catalogue/,
  // and the sound sources as child objects.
  int maxLevel = 0;  // number of the last puzzle level
  engine::Ref<engine::AudioSource> audioBG;
  engine::Ref<engine::AudioSource> audioButton;
  engine::Ref<engine::AudioSource> audioWin;
  engine::Ref<engine::AudioSource> audioOutLevel;
  engine::Ref<engine::AudioSource> audioAchieved;
  float ratioScale = 1.0f;  // 0.9 on screens narrower than 0.56 (width / height)
  bool loadRemoveConfigSuccess = false;
  std::vector<BasePen> ListBasePen;
  std::vector<BaseEraser> ListBaseEraser;

  // The cached instance, else one in the loaded scenes, else a new object
  // "GameManager (Singleton)" that survives scene loads.
  static GameManager& Instance();
  // The instance if one exists, without making one.
  static GameManager* Find();

  void awake() override;
  void start() override;

  // Music volume 1 or 0 from the record's MusicEnabled.
  void SetupMusic();
  // The four effect sources' volume 1 or 0 from SoundEnabled.
  void SetupSound();
  void CheckScreen();
  void LoadScene(std::string_view name);
  void PlaySoundWin();
  void PLaySoundButton();
  void PlaySoundOutLevel();
  void PlaySoundAchieved();
};

}  // namespace progress
