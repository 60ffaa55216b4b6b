/*
 * Keeps the current screen in the running engine's store rather than in a static, so Current() has
 * to answer null while there is no engine or no slot yet.
 */
#include "progress/game_manager/game_play_screen.h"

#include "engine/engine.h"

namespace progress {

namespace {
struct ScreenSlot {
  engine::Ref<GamePlayScreen> ref;
};
}  // namespace

GamePlayScreen* GamePlayScreen::Current() {
  engine::Engine* e = engine::Engine::current_or_null();
  if (!e) return nullptr;
  ScreenSlot* slot = e->store().find<ScreenSlot>();
  return slot ? slot->ref.get() : nullptr;
}

void GamePlayScreen::SetCurrent(GamePlayScreen* screen) { engine::Engine::current().store().get<ScreenSlot>().ref = screen; }

}  // namespace progress
