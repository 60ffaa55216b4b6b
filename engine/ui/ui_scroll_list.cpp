/*
 * Shows a long vertical list through a small pool of row objects that are reassigned as the offset
 * changes. Drags, flings, the wheel and the jump methods all move the list through set_offset,
 * which clamps the offset and calls layout when it changed. layout tops up the pool, gives free
 * rows the indices that came into view and positions them. Each update reads input first, then
 * advances a fling or a wheel glide.
 */
#include "engine/ui/ui_scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

bool is_under(const GameObject* g, const GameObject* root) {
  for (; g; g = g->parent_object())
    if (g == root) return true;
  return false;
}

}  // namespace

GameObject* ScrollList::content() {
  if (GameObject* c = content_.get()) return c;
  GameObject* c = create_object("Content", &game_object());
  c->layer = game_object().layer;
  c->add_component<UIRect>()->stretch = true;
  content_ = c;
  return c;
}

float ScrollList::viewport_height() const {
  const UIRect* r = get_component<UIRect>();
  return r ? r->canvas_rect().size().y : 0.0f;
}

float ScrollList::max_offset() const {
  const float total = padding_top + item_height * static_cast<float>(std::max(0, item_count)) + padding_bottom;
  return std::max(0.0f, total - viewport_height());
}

// Leaves velocity_ and wheel_target_ alone because update calls it while they drive the list; the
// jump methods clear both first, or the old motion would carry on.
void ScrollList::set_offset(float offset) {
  const float clamped = std::clamp(offset, 0.0f, max_offset());
  const bool changed = clamped != offset_;
  offset_ = clamped;
  if (changed) layout(false);
}

void ScrollList::scroll_to_index(int index) {
  velocity_ = 0;
  wheel_target_ = -1;
  set_offset(padding_top + item_height * static_cast<float>(std::max(0, index)));
  // set_offset skips layout when the offset stays the same; this call fills the rows even then,
  // for example after item_count has grown.
  layout(false);
}

void ScrollList::center_on_index(int index) {
  velocity_ = 0;
  wheel_target_ = -1;
  const float top = padding_top + item_height * static_cast<float>(std::max(0, index));
  set_offset(top - (viewport_height() - item_height) * 0.5f);
  layout(false);
}

int ScrollList::first_visible() const {
  if (item_height <= 0) return 0;
  // Offset 400 with padding 50 and rows of 150 gives 350 / 150 = 2.33, so row 2; within the top
  // padding the value is negative and clamps to 0.
  const int first = static_cast<int>(std::floor((offset_ - padding_top) / item_height));
  return std::clamp(first, 0, std::max(0, item_count - 1));
}

GameObject* ScrollList::row_for(int index) const {
  for (const Row& r : rows_)
    if (r.index == index) return r.object.get();
  return nullptr;
}

void ScrollList::refresh() { layout(true); }

void ScrollList::on_enable() {
  if (!get_component<UIRectMask>()) game_object().add_component<UIRectMask>();
  layout(true);
}

void ScrollList::ensure_rows() {
  if (item_height <= 0) return;
  // Rows that fit the viewport, one more for the row cut at the top, one
  // for the row cut at the bottom.
  const int fit = static_cast<int>(std::ceil(viewport_height() / item_height)) + 2;
  const int wanted = std::min(fit, std::max(0, item_count));
  while (static_cast<int>(rows_.size()) < wanted && make_item) {
    GameObject& parent = *content();
    const int before = parent.transform().child_count();
    ScrollListItem* item = make_item(parent);
    // The first child that make_item adds to the content becomes the row; with no item or no new
    // child, the loop stops until the next layout.
    if (!item || parent.transform().child_count() <= before) break;
    GameObject* row = &parent.transform().child(before)->game_object();
    rows_.push_back({row, item, -1});
  }
}

void ScrollList::layout(bool reload_all) {
  ensure_rows();
  const int first = first_visible();
  const int count = static_cast<int>(rows_.size());
  const int last = std::min(item_count, first + count);  // one past
  // Keep the rows that already show an index in range; the others take the
  // indices that are missing.
  std::vector<bool> shown(static_cast<size_t>(std::max(0, last - first)), false);
  std::vector<Row*> free;
  for (Row& r : rows_) {
    if (r.index >= first && r.index < last && !shown[static_cast<size_t>(r.index - first)]) {
      shown[static_cast<size_t>(r.index - first)] = true;
    } else {
      r.index = -1;
      free.push_back(&r);
    }
  }
  size_t next_free = 0;
  for (int i = first; i < last; ++i) {
    if (shown[static_cast<size_t>(i - first)]) continue;
    // Cannot run out: the range holds at most count indices and each kept row covers a different
    // one, so there are at least as many free rows as gaps.
    Row* r = free[next_free++];
    r->index = i;
    if (GameObject* g = r->object.get()) {
      g->set_active(true);
      r->item->Reload(&game_object(), i);
    }
  }
  for (Row& r : rows_) {
    GameObject* g = r.object.get();
    if (!g) continue;
    if (r.index < 0) {
      g->set_active(false);
      continue;
    }
    if (reload_all) r.item->Reload(&game_object(), r.index);
    if (UIRect* rect = g->get_component<UIRect>()) {
      rect->anchor = {0.5f, 1.0f};
      rect->pivot = {0.5f, 1.0f};
      // The content stays still and the rows move. Offset 400, padding 50, height 150 and index 3
      // give -100: the row's top lies 100 below the viewport's top.
      rect->anchored_position = {0.0f, offset_ - padding_top - item_height * static_cast<float>(r.index)};
    }
  }
}

void ScrollList::handle_input(float dt) {
  Engine& e = Engine::current();
  Input& in = e.input();
  const UIRect* rect = get_component<UIRect>();
  if (!rect) return;
  const Canvas* canvas = rect->canvas();
  const float scale = canvas ? canvas->scale_factor() : 1.0f;
  const Rect view = rect->screen_rect();
  const glm::vec2 pointer = in.pointer_position();
  // The hit test keeps presses on something drawn over the list from scrolling it.
  const bool over = view.contains(pointer) && is_under(e.ui().hit_test(pointer), &game_object());

  if (in.pointer_down() && over) {
    tracking_ = true;
    dragging_ = false;
    press_y_ = last_y_ = pointer.y;
    velocity_ = 0;
    wheel_target_ = -1;
  }
  if (tracking_ && in.pointer_held()) {
    const float dy = (pointer.y - last_y_) / scale;
    // Measured from the press, not per frame. last_y_ keeps following the pointer meanwhile, so
    // the list does not jump by the threshold when the drag starts.
    if (!dragging_ && std::fabs(pointer.y - press_y_) / scale > drag_threshold) {
      dragging_ = true;
      // The press scrolls the list, so its release must not tap a row.
      e.ui().cancel_press();
    }
    if (dragging_) {
      // Pointer moving up (y grows) pulls the list up: later rows come into view.
      set_offset(offset_ + dy);
      if (dt > 0) {
        // Smooths the speed over about 0.05 s at any frame rate; at 60 frames per second each
        // frame closes some 28% of the gap. Holding still before release therefore lets the fling
        // die away.
        const float a = 1.0f - std::exp(-dt / 0.05f);
        velocity_ += (dy / dt - velocity_) * a;
      }
    }
    last_y_ = pointer.y;
  }
  if (tracking_ && !in.pointer_held()) {
    tracking_ = false;
    if (!dragging_) velocity_ = 0;
    dragging_ = false;
  }

  const float wheel = in.scroll_delta();
  if (wheel != 0 && over) {
    // Notches add up from the pending target: at offset 100 with target 260, another step of 160
    // aims at 420.
    const float base = wheel_target_ >= 0 ? wheel_target_ : offset_;
    wheel_target_ = std::clamp(base - wheel * wheel_step, 0.0f, max_offset());
    velocity_ = 0;
  }
}

void ScrollList::update() {
  const float dt = Engine::current().time().unscaled_delta_time();
  handle_input(dt);
  if (!tracking_ && velocity_ != 0) {
    // Fling: keep moving, slowing by deceleration_rate per second, and stop at an end.
    const float before = offset_;
    set_offset(offset_ + velocity_ * dt);
    velocity_ *= std::pow(deceleration_rate, dt);
    // An unchanged offset means the clamp has stopped the list at an end; a zero dt also leaves it
    // unchanged, hence the second test.
    if (std::fabs(velocity_) < 4.0f || (offset_ == before && dt > 0)) velocity_ = 0;
  }
  if (wheel_target_ >= 0) {
    const float diff = wheel_target_ - offset_;
    if (std::fabs(diff) < 0.5f) {
      set_offset(wheel_target_);
      wheel_target_ = -1;
    } else {
      set_offset(offset_ + diff * (1.0f - std::exp(-dt * 16.0f)));
    }
  }
}

}  // namespace engine
