// GamePlayManager: the controller of the puzzle's game-play scene. It picks
// the level to play, loads its asset, scales it and hands it to the drawing
// tool, shows the level number and task, reacts to the level's win, moves on
// to the next or a chosen level, grants the screen's gem rewards and opens and
// closes its popups. A scene singleton; main thread only. Delayed steps run on
// timers bound to it and stop with the scene.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "framework/singletons/singleton.h"
#include "progress/game_manager/game_play_screen.h"
#include "puzzle/level_flow/current_popup.h"
#include "puzzle/level_goals/type_level.h"

namespace progress { class ItemFly; }
namespace progress { class itemAdsGem; }
namespace progress { class UIPenColtroller; }
namespace progress { class UIEraserColtroller; }
namespace progress { class UISettingController; }

namespace puzzle {

class DrawOrDeleteTools;
class PulseAnimation;
class LevelManager;

// A picture as the interface shows it: a named sprite and a tint.
struct SpriteLook {
  std::string sprite = "star";
  glm::vec4 color{1.0f};
};

class GamePlayManager : public engine::Behaviour<GamePlayManager, progress::GamePlayScreen>,
                        public framework::Singleton<GamePlayManager> {
 public:
  using GO = engine::Ref<engine::GameObject>;

  engine::Ref<engine::UIText> textLevel;    // "LEVEL " + number
  engine::Ref<engine::UIText> textContent;  // the level's task text
  GO btnHint;
  GO btnNext;
  GO btnPen;  // not driven by code
  GO btnEra;  // not driven by code
  GO btnGem;  // gem counter; target of flying gems
  GO btnX2Gem;
  GO fxWin;
  GO commingSoon;
  GO iconSuccess;  // world object placed at the level's icon anchor on a win
  GO BGTutLevel2;
  GO HandTutlevel2;
  GO popupNotIternet;
  GO parentLevel;  // the level object goes under it
  int currentLevel = 1;
  GO tutorial;
  GO sprPen;     // pen picture (a UIImage) showing the chosen pen
  GO sprEraser;  // eraser picture (a UIImage)
  std::function<void()> actionChangeContro;  // declared, never used
  engine::Ref<DrawOrDeleteTools> drawOrDeleteTools;
  GO popupRate;
  GO contentPopRate;
  SpriteLook starOn{"star", {1.0f, 0.78f, 0.22f, 1.0f}};
  SpriteLook starOff{"star", {0.82f, 0.83f, 0.87f, 1.0f}};
  std::vector<engine::Ref<engine::UIImage>> _Star;  // the five stars, in order
  GO Rate;          // star-choice view
  GO Rate_success;  // thank-you view
  GO popupQuit;
  GO contentPopQuit;
  GO notiRed;
  std::vector<int> Level_Rate{5, 10, 15, 30, 50, 100};
  GO hintObject;  // hint point template
  GO popupFreeGem;
  std::vector<engine::Ref<progress::itemAdsGem>> listItemAdsGems;
  engine::Ref<progress::UIPenColtroller> penController;
  engine::Ref<progress::UIEraserColtroller> eraserController;
  engine::Ref<progress::UISettingController> settingController;
  GO levelController;
  bool showTut = false;  // when true the drawing tool ignores input
  bool Watch_Hint = false;
  bool show_win = false;
  float time_start_level = 0;  // kept, not used
  engine::Ref<progress::ItemFly> GemFly;  // flying gem template
  std::map<std::string, std::vector<GO>> listPool;
  engine::Ref<engine::UIText> txtGem;
  float timeInPlayLevel = 0;  // seconds counted by the hint ticker
  std::vector<GO> lsGO;       // declared, never used
  engine::Ref<PulseAnimation> animHint;
  engine::Ref<engine::UIImage> penImg;
  engine::Ref<engine::UIImage> eraserImg;
  bool closeRate = false;
  GO levelNotOpened;  // notice on the board when the level's asset could not be opened
  GO strokeVerdict;   // on the board: why the last stroke did not fit the shape (a UIText inside)
  GO noVideoNotice;   // short notice when no rewarded video could be shown (a UIText inside)
  static constexpr float kNoVideoSeconds = 2.5f;

  void awake() override;
  void start() override;
  void update() override;

  void SetupLevel();
  void SetupUILevel();
  void WinLevel(float timeDelay);
  bool CheckShowTutorial();
  void ShowHintSuccess();
  void ChangePen(int index);
  void ChangeEraser(int index);

  // Bound to buttons.
  void ClickButtonHint();
  void ClickButtonNext();
  void ClickX2Gem();
  void ClickButtonSelectLevel();
  void ClickButtonCloseSelectLevel();
  void ClickLevel(int level);
  void ClickShopPen();
  void CloseShopPen();
  void ClickShopEraser();
  void CloseShopEraser();
  void EnableTypeLevel();
  void ClickButtonSetting();
  void ClickButtonCloseSetting();
  void ShowPopRateUs();
  void ClosePopRate();
  void Rate_Star(int index);
  void OpenPopupQuit();
  void ClosePopupQuit();
  void QuitGame();
  void ViewAdsFreeGem();
  void ClickBtnFreeGem();
  void ClickNoInernet();
  void ShowFreeGem();
  void CloseFreeGem();
  void OpenFreeGem();
  void LikeFanPage();
  // Whether an app with this package name is installed (a desktop has none).
  static bool checkPackageAppIsPresent(const std::string& package);

  // Six gems fly from StartPos (canvas reference pixels) to the gem counter.
  void CreatFlyGem(glm::vec3 StartPos);
  void CreateItemFly(glm::vec3 trs1, glm::vec3 trs2, bool iswait, glm::vec3 sc);
  engine::GameObject* Pool(const engine::GameObject& obj, engine::GameObject& trs);
  void DePool(engine::GameObject& obj);
  // Counts `text` from currentNum up to increment (the end value) over `time` seconds.
  void AnimateNum(int currentNum, int increment, engine::UIText& text, float time) override;
  // Shows noVideoNotice for kNoVideoSeconds of real time.
  void ShowNoVideoNotice() override;

  // The screen as progress/ reaches it.
  engine::UIText* GemText() const override;
  const std::vector<engine::Ref<progress::itemAdsGem>>& AdsGemSlots() const override { return listItemAdsGems; }
  progress::UIPenColtroller* PenList() const override;
  progress::UIEraserColtroller* EraserList() const override;

  // Keeps the level's state (won, Next waiting, hint bought) for the screen
  // about to be built again (a language change); the new screen's start
  // takes it back when it sets up the same level.
  void KeepStateForReload() const;

  // Resource path of the level on screen ("" when none is loaded).
  const std::string& currentAsset() const { return currentAsset_; }

 private:
  void ShowButtonNext();
  void RestoreKeptState();
  // Moves on from the set-up numbered `setup`, if it is still on screen.
  void TakeNextLevel(uint64_t setup, int gems, const char* how);
  void SkipUnopenedLevel();
  void ShowComingSoon();
  void RefreshFreeGemSlots();
  void GrantFreeGem(bool fromButton);
  void SetPopup(CurrentPopup popup);
  void Shown(const GO& g, bool on, const char* popup_name = nullptr);
  uint64_t ticker_ = 0;
  std::string currentAsset_;
  bool levelFailed_ = false;  // the asset of currentLevel could not be opened
  bool nextTaken_ = false;    // Next was pressed for the level on screen
  uint64_t setups_ = 0;       // counts SetupLevel calls: which screen an advert belongs to
  float noVideoLeft_ = 0;     // real seconds the no-video notice stays up
};

}  // namespace puzzle
