#include "game/notice_strip.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "framework/notices/player_notices.h"
#include "game/gameplay_widgets.h"

namespace game {

void NoticeStrip::update() {
  engine::GameObject* p = panel.get();
  engine::UIText* t = text.get();
  if (!p || !t) return;
  if (p->active_self()) {
    // Real time: a notice must not stay up for ever behind a paused game.
    // A full-screen advert holds the input while it covers the screen: its time does not count.
    if (!engine::input().captured()) left_ -= engine::time().unscaled_delta_time();
    if (left_ > 0) return;
    p->set_active(false);
  }
  // One at a time; the others wait in the queue.
  std::optional<framework::PlayerNotice> next = framework::PlayerNotices::Instance().TakeNext();
  if (!next) return;
  t->text = std::move(next->text);
  left_ = kShowSeconds;
  p->set_active(true);
}

NoticeStrip* BuildNoticeStrip(engine::GameObject& canvas) {
  using namespace game::ui;
  engine::GameObject* holder = Rect(&canvas, "NoticeStrip", kTop, {0, 0}, {0, 0});
  auto* strip = holder->add_component<NoticeStrip>();
  engine::GameObject* panel = Rect(holder, "Panel", kTop, {0, -150}, {1000, 190});
  // Not a raycast target: the strip never takes a tap meant for the board.
  Image(panel, "rounded", colour::Ink, 28.0f, false);
  strip->text = Text(panel, "Text", "", 38, colour::White, kCenter, {0, 0}, {940, 170});
  panel->set_active(false);
  strip->panel = panel;
  return strip;
}

}  // namespace game
