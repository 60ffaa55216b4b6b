/*
 * Builds the hidden flying-gem template, handing its ItemFly component to the manager, and bounces
 * the counter's icon when its number rises. The pulse polls the label's text on update, so code
 * that changes the count need not notify it.
 */
#include "game/gem_fly_view.h"

#include <charconv>

#include "engine/engine.h"
#include "engine/tween.h"
#include "game/gameplay_widgets.h"
#include "progress/gems_rewards/item_fly.h"
#include "puzzle/level_flow/game_play_manager.h"

namespace game {

using namespace game::ui;

void BuildGemFly(engine::GameObject& controller, puzzle::GamePlayManager& gpm) {
  engine::GameObject* fly = Rect(&controller, "GemFly", kBottomLeft, {0, 0}, {96, 96});
  Image(fly, "circle", {1.0f, 0.97f, 0.80f, 0.45f}, 0.0f, false);
  engine::GameObject* gem = Rect(fly, "Gem", kCenter, {0, 0}, {76, 76});
  Image(gem, "gem", colour::Teal, 0.0f, false);
  gpm.GemFly = fly->add_component<progress::ItemFly>();
  fly->set_active(false);
}

void GemLabelPulse::update() {
  engine::UIText* t = label.get();
  if (!t) return;
  int value = 0;
  const std::string& s = t->text;
  // Text that doesn't start with a number leaves shown_ as it was, so a passing blank doesn't
  // reset the comparison.
  if (std::from_chars(s.data(), s.data() + s.size(), value).ec != std::errc()) return;
  const bool rose = shown_ >= 0 && value > shown_;
  // Stored even when no bounce follows. The first reading, against -1, only sets the baseline, and
  // a rise during a running bounce is absorbed instead of being replayed afterwards.
  shown_ = value;
  engine::GameObject* g = icon.get();
  if (!rose || !g || engine::tween::is_tweening(*g)) return;
  g->transform().set_local_scale(glm::vec3(1.3f));
  engine::tween::scale(*g, glm::vec3(1.0f), 0.18f).set_ease(engine::Ease::OutBack).set_ignore_time_scale();
}

}  // namespace game
