// An endless vertical list in a masked viewport: it makes only the rows that
// can be seen (and one more), moves them as the list scrolls and hands each
// row its new index, so a list of ten thousand rows costs what thirty cost.
// Scrolls by drag, fling with inertia and the mouse wheel. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {

// The base of a row: the list calls Reload whenever the row shows a new index
// or the list is refreshed.
class ScrollListItem {
 public:
  virtual ~ScrollListItem() = default;
  // `list` is the object of the list that owns the row; `index` is 0-based.
  virtual void Reload(GameObject* list, int index) = 0;
};

class ScrollList : public Behaviour<ScrollList> {
 public:
  int item_count = 0;        // rows in the list
  float item_height = 150;   // row pitch, reference pixels
  float padding_top = 0;     // space above the first row, reference pixels
  float padding_bottom = 0;  // space below the last row
  // Fraction of a fling's speed left after one second (lower stops sooner).
  float deceleration_rate = 0.05f;
  float wheel_step = 160;      // reference pixels per wheel notch
  float drag_threshold = 14;   // reference pixels a press moves before it scrolls
  // Makes one row object under `content` and returns its item. The row's
  // UIRect is placed by the list (anchored at the top, centred).
  std::function<ScrollListItem*(GameObject& content)> make_item;

  // Reference pixels scrolled from the top, within 0 .. max_offset().
  float offset() const { return offset_; }
  float max_offset() const;
  void set_offset(float offset);
  // Puts row `index` at the top of the viewport (as far as the list goes).
  void scroll_to_index(int index);
  // Puts row `index` in the middle of the viewport (as far as the list goes).
  void center_on_index(int index);
  // Reloads every row on show (a level was unlocked, say).
  void refresh();
  // The first row index in view and the number of row objects made.
  int first_visible() const;
  int rows_made() const { return static_cast<int>(rows_.size()); }
  float velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  // The row object showing `index`, or nullptr when it is not in view.
  GameObject* row_for(int index) const;

  void on_enable() override;
  void update() override;

 private:
  struct Row {
    Ref<GameObject> object;
    ScrollListItem* item = nullptr;
    int index = -1;
  };
  GameObject* content();
  float viewport_height() const;  // reference pixels
  void layout(bool reload_all);
  void ensure_rows();
  void handle_input(float dt);

  std::vector<Row> rows_;
  Ref<GameObject> content_;
  float offset_ = 0;
  float velocity_ = 0;        // reference pixels per second, + scrolls down the list
  float wheel_target_ = -1;   // where the wheel is taking the list, or < 0
  bool tracking_ = false;     // a press inside the viewport is held
  bool dragging_ = false;     // ... and has moved far enough to scroll
  float press_y_ = 0;         // screen y of the press
  float last_y_ = 0;          // screen y at the last frame
};

}  // namespace engine
