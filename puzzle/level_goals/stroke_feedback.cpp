/*
 * Blinks the pieces tied to a failed stroke and holds a message on the board for a shape verdict.
 * Flash ends the earlier run, then records each renderer's state in saved_ before Apply recolours
 * it. After that update drives the blink from the engine clock, and Stop restores the pieces.
 * Apply reaches renderers through saved_, so that list must be filled before the first lit phase
 * and cleared only after the last restore.
 */
#include "puzzle/level_goals/stroke_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render2d/render.h"
#include "engine/ui/ui.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_flow/level_screen_texts.h"

namespace puzzle {

namespace {
// Above the pictures and the hint points, so a flash is never hidden.
constexpr int kWallFlashOrder = 7;

engine::SpriteRenderer* SpriteOf(engine::GameObject& g) { return g.get_component<engine::SpriteRenderer>(); }
}  // namespace

// A renderer made here starts disabled, so Flash saves it as hidden and the wall disappears again
// between blinks and at the end.
engine::SpriteRenderer* WallSprite(engine::GameObject& wall) {
  if (engine::SpriteRenderer* s = SpriteOf(wall)) return s;
  auto* s = wall.add_component<engine::SpriteRenderer>();
  s->sprite = "square";
  s->color = StrokeFeedback::kWallColour;
  if (auto* box = wall.get_component<engine::BoxCollider2D>()) s->size = box->size;
  s->sorting_order = kWallFlashOrder;
  s->set_enabled(false);
  return s;
}

std::string StrokeFeedback::TextFor(ShapeVerdict verdict, TypeLevel type) {
  // A Delete level gives one text for both too much ink and off shape.
  const bool del = type == TypeLevel::Delete;
  switch (verdict) {
    case ShapeVerdict::Fits: return {};
    case ShapeVerdict::TooMuchInk: return del ? TextStrokeWrongPart() : TextStrokeTooMuchInk();
    case ShapeVerdict::OffShape: return del ? TextStrokeWrongPart() : TextStrokeOffShape();
    case ShapeVerdict::TooShort: return TextStrokeTooShort();
  }
  return {};
}

void StrokeFeedback::ShowText(bool on) {
  GamePlayManager* gpm = GamePlayManager::Existing();
  engine::GameObject* board = gpm ? gpm->strokeVerdict.get() : nullptr;
  if (!board) return;
  if (on)
    if (auto* t = board->get_component_in_children<engine::UIText>(true)) t->text = text_;
  board->set_active(on);
}

void StrokeFeedback::Flash(std::vector<engine::Ref<engine::GameObject>> points,
                           std::vector<engine::Ref<engine::GameObject>> walls, ShapeVerdict verdict, TypeLevel type) {
  // Must run before the lists are replaced and states saved, or a piece still lit would have its
  // flash colour recorded as its own.
  Stop();
  points_ = std::move(points);
  walls_ = std::move(walls);
  text_ = TextFor(verdict, type);
  if (points_.empty() && walls_.empty() && text_.empty()) return;
  if (!text_.empty()) ShowText(true);
  for (auto* list : {&points_, &walls_})
    for (auto& r : *list)
      if (engine::GameObject* g = r.get()) {
        engine::SpriteRenderer* s = list == &walls_ ? WallSprite(*g) : SpriteOf(*g);
        if (s) saved_.push_back({r, s->enabled(), s->color});
      }
  flashing_ = true;
  started_ = engine::time().time();
  Apply(true);
}

void StrokeFeedback::Stop() {
  if (flashing_) Apply(false);
  // A non-empty text_ marks the board as shown, so it is cleared only after the board is hidden.
  if (!text_.empty()) ShowText(false);
  text_.clear();
  flashing_ = false;
  lit_ = false;
  points_.clear();
  walls_.clear();
  saved_.clear();
}

bool StrokeFeedback::lit(const engine::GameObject& piece) const {
  if (!lit_) return false;
  for (const auto* list : {&points_, &walls_})
    for (const auto& r : *list)
      if (r.get() == &piece) return true;
  return false;
}

void StrokeFeedback::update() {
  if (!flashing_) return;
  const double elapsed = engine::time().time() - started_;
  if (elapsed >= (text_.empty() ? kFlashSeconds : kTextSeconds)) {
    Stop();
    return;
  }
  // With a text, the pieces are restored at 0.9 s while the board stays up until 1.6 s.
  if (elapsed >= kFlashSeconds) {
    if (lit_) Apply(false);
    return;
  }
  // Lit for the first 0.2 s of each 0.3 s blink: 0.25 s is dark, 0.35 s is 0.05 s into the next
  // blink and lit.
  const bool on = std::fmod(elapsed, static_cast<double>(kBlinkSeconds)) < kBlinkSeconds * 2.0 / 3.0;
  if (on != lit_) Apply(on);
}

// The board is reached through the GamePlayManager, not held by this object, so its text has to be
// taken down here.
void StrokeFeedback::on_destroy() {
  if (!text_.empty()) ShowText(false);
}

void StrokeFeedback::Apply(bool on) {
  lit_ = on;
  for (const Saved& saved : saved_) {
    engine::GameObject* g = saved.piece.get();
    engine::SpriteRenderer* s = g ? SpriteOf(*g) : nullptr;
    // A piece that is gone or has lost its renderer is skipped, and the others still change.
    if (!s) continue;
    if (on) {
      const bool wall = std::find_if(walls_.begin(), walls_.end(), [g](auto& r) { return r.get() == g; }) != walls_.end();
      s->color = wall ? kWallColour : kPointColour;
      s->set_enabled(true);
    } else {
      // Unlit between blinks and after the flash: the piece as it was (a
      // point of a shown hint stays shown).
      s->color = saved.colour;
      s->set_enabled(saved.enabled);
    }
  }
}

}  // namespace puzzle
