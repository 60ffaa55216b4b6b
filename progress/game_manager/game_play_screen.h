// GamePlayScreen: the game-play screen as the shops, the gem slots, the
// flying gems and the level list reach it. The screen's controller
// (GamePlayManager, in puzzle/ above this layer) derives from it and registers
// itself when it wakes. Main thread only.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace progress {

class itemAdsGem;
class UIPenColtroller;
class UIEraserColtroller;

class GamePlayScreen : public engine::Component {
 public:
  // The registered screen if it still exists, else null.
  static GamePlayScreen* Current();
  // The screen's controller calls this when it wakes.
  static void SetCurrent(GamePlayScreen* screen);

  virtual engine::UIText* GemText() const = 0;
  virtual const std::vector<engine::Ref<itemAdsGem>>& AdsGemSlots() const = 0;
  virtual UIPenColtroller* PenList() const = 0;
  virtual UIEraserColtroller* EraserList() const = 0;

  virtual void ClickLevel(int level) = 0;
  virtual void CloseShopPen() = 0;
  virtual void CloseShopEraser() = 0;
  virtual void ShowFreeGem() = 0;
  virtual void ChangePen(int index) = 0;
  virtual void ChangeEraser(int index) = 0;
  virtual void CreatFlyGem(glm::vec3 StartPos) = 0;
  virtual void DePool(engine::GameObject& obj) = 0;
  virtual void AnimateNum(int currentNum, int increment, engine::UIText& text, float time) = 0;
  // Tells the player that no rewarded video could be shown just now.
  virtual void ShowNoVideoNotice() = 0;
};

}  // namespace progress
