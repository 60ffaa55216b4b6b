// The endless scrolling list: only the rows on screen exist, each shows the
// right index as the list moves, a drag scrolls without tapping a row, a
// fling coasts and stops, the wheel scrolls, and the mask cuts off presses.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/ui.h"
#include "engine/ui/ui_scroll_list.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// A row that remembers which index it shows and counts its reloads.
class TestRow : public Behaviour<TestRow>, public ScrollListItem {
 public:
  int index = -1;
  int reloads = 0;
  int taps = 0;
  void Reload(GameObject*, int i) override {
    index = i;
    ++reloads;
  }
};

class ScrollListTest : public testsupport::EngineTest {
 protected:
  // A 1080 × 1920 canvas on a 540 × 960 screen (scale 0.5), and a viewport of
  // 1000 reference pixels with rows of 100.
  ScrollList* make_list(int rows) {
    eng().input().set_screen_size(540, 960);
    GameObject* c = create_object("Canvas");
    c->add_component<Canvas>();
    GameObject* v = create_object("Viewport", c);
    auto* r = v->add_component<UIRect>();
    r->size = {800, 1000};
    v->add_component<UIImage>()->color = {1, 1, 1, 1};
    auto* list = v->add_component<ScrollList>();
    list->item_height = 100;
    list->item_count = rows;
    list->make_item = [this](GameObject& content) -> ScrollListItem* {
      GameObject* row = create_object("Row", &content);
      row->add_component<UIRect>()->size = {800, 100};
      row->add_component<UIImage>();
      auto* item = row->add_component<TestRow>();
      row->add_component<UIButton>()->add_listener([item] { ++item->taps; });
      made.push_back(item);
      return item;
    };
    list->refresh();
    step();
    return list;
  }
  // Every visible row shows a distinct index inside the visible range, and
  // sits where that index belongs.
  void expect_rows_consistent(ScrollList& list) {
    std::map<int, int> seen;
    for (TestRow* row : made) {
      if (!row->game_object().active_self()) continue;
      ++seen[row->index];
      const Rect r = row->get_component<UIRect>()->canvas_rect();
      const Rect v = list.get_component<UIRect>()->canvas_rect();
      EXPECT_NEAR(v.max.y - r.max.y, 100.0f * row->index - list.offset(), 1e-2) << "row " << row->index;
    }
    for (auto& [index, n] : seen) EXPECT_EQ(n, 1) << "index " << index << " shown twice";
    for (int i = list.first_visible(); i < std::min(list.item_count, list.first_visible() + 10); ++i)
      EXPECT_EQ(seen.count(i), 1u) << "index " << i << " is in view but has no row";
  }
  // Screen point of a viewport-relative reference position (y from the top).
  glm::vec2 at(float ref_y_from_top) const { return {270.0f, 480.0f + (500.0f - ref_y_from_top) * 0.5f}; }
  std::vector<TestRow*> made;
};

TEST_F(ScrollListTest, TenThousandRowsMakeAsFewRowObjectsAsThirty) {
  ScrollList* small = make_list(30);
  const int small_rows = small->rows_made();
  made.clear();
  ScrollList* big = make_list(10000);
  EXPECT_EQ(big->rows_made(), small_rows);
  EXPECT_LE(big->rows_made(), 12) << "a 1000 px viewport of 100 px rows needs 10 rows and two cut ones";
  // Jump around: every visible index has exactly one row, in its place.
  for (float off : {0.0f, 50.0f, 12345.0f, 999000.0f, 5000000.0f, 250.0f}) {
    big->set_offset(off);
    expect_rows_consistent(*big);
  }
  EXPECT_FLOAT_EQ(big->offset(), 250.0f);
  big->set_offset(1e9f);
  EXPECT_FLOAT_EQ(big->offset(), big->max_offset()) << "the list stops at its last row";
  EXPECT_FLOAT_EQ(big->max_offset(), 10000 * 100.0f - 1000.0f);
}

TEST_F(ScrollListTest, AShortListDoesNotScrollAndShowsOnlyItsRows) {
  ScrollList* list = make_list(4);
  EXPECT_EQ(list->rows_made(), 4);
  EXPECT_FLOAT_EQ(list->max_offset(), 0.0f);
  list->set_offset(300);
  EXPECT_FLOAT_EQ(list->offset(), 0.0f);
  expect_rows_consistent(*list);
}

TEST_F(ScrollListTest, ADragScrollsWithoutTappingAndAShortPressTaps) {
  ScrollList* list = make_list(200);
  // A tap on the third row (index 2).
  tap(at(250));
  int taps = 0;
  for (TestRow* r : made) taps += r->taps;
  ASSERT_EQ(taps, 1);
  TestRow* tapped = nullptr;
  for (TestRow* r : made)
    if (r->taps) tapped = r;
  EXPECT_EQ(tapped->index, 2);
  // A drag upward by 300 reference pixels (150 screen pixels) over the rows,
  // held still before the release so that it does not fling.
  pointer_down(at(600));
  for (float y : {550.0f, 450.0f, 400.0f, 300.0f}) pointer_move(at(y));
  EXPECT_NEAR(list->offset(), 300.0f, 1e-3);
  step(30);
  pointer_up(at(300));
  step(30);
  EXPECT_NEAR(list->offset(), 300.0f, 1.0f) << "a drag held still before release does not coast";
  taps = 0;
  for (TestRow* r : made) taps += r->taps;
  EXPECT_EQ(taps, 1) << "the release of a drag is not a tap";
  expect_rows_consistent(*list);
}

TEST_F(ScrollListTest, AFlingCoastsSlowsAndStopsAndANewPressCatchesIt) {
  ScrollList* list = make_list(10000);
  // A fast flick: 40 reference pixels per frame.
  std::vector<glm::vec2> path;
  for (int i = 0; i < 8; ++i) path.push_back(at(900.0f - 40.0f * i));
  drag(path);
  const float released = list->offset();
  const float v0 = list->velocity();
  EXPECT_GT(v0, 1000.0f) << "the list carries the flick's speed";
  step(10);
  EXPECT_GT(list->offset(), released) << "it coasts after release";
  EXPECT_LT(list->velocity(), v0) << "and slows";
  run_for(6.0f);
  EXPECT_EQ(list->velocity(), 0.0f) << "and stops";
  const float resting = list->offset();
  step(5);
  EXPECT_EQ(list->offset(), resting);
  expect_rows_consistent(*list);
  // Flick again, then press: the press stops it where it is.
  drag(path);
  step(3);
  pointer_down(at(500));
  EXPECT_EQ(list->velocity(), 0.0f);
  const float caught = list->offset();
  step(10);
  EXPECT_EQ(list->offset(), caught);
  pointer_up(at(500));
}

TEST_F(ScrollListTest, TheWheelScrollsByNotchesOverTheListOnly) {
  ScrollList* list = make_list(500);
  list->wheel_step = 160;
  eng().input().feed_pointer_move(at(500));
  eng().input().feed_scroll(-2.0f);  // toward the player: further down the list
  run_for(1.0f);
  EXPECT_NEAR(list->offset(), 320.0f, 0.6f);
  eng().input().feed_scroll(1.0f);
  run_for(1.0f);
  EXPECT_NEAR(list->offset(), 160.0f, 0.6f);
  eng().input().feed_scroll(5.0f);
  run_for(1.0f);
  EXPECT_FLOAT_EQ(list->offset(), 0.0f) << "the wheel stops at the top";
  // Outside the viewport the wheel belongs to something else.
  eng().input().feed_pointer_move({5, 5});
  eng().input().feed_scroll(-3.0f);
  run_for(1.0f);
  EXPECT_FLOAT_EQ(list->offset(), 0.0f);
}

TEST_F(ScrollListTest, RowsScrolledOutOfTheViewportTakeNoPresses) {
  ScrollList* list = make_list(100);
  list->set_offset(30);  // row 0 is cut: its top 30 px lie above the viewport
  step();
  // A point above the viewport's top edge but inside row 0's rect.
  const glm::vec2 above = at(-10);
  GameObject* hit = eng().ui().hit_test(above);
  for (TestRow* r : made) EXPECT_NE(hit, &r->game_object()) << "a row's part outside the mask is not pressable";
  // Inside the viewport the same row takes the press.
  GameObject* inside = eng().ui().hit_test(at(20));
  ASSERT_NE(inside, nullptr);
  ASSERT_NE(inside->get_component<TestRow>(), nullptr);
  EXPECT_EQ(inside->get_component<TestRow>()->index, 0);
}

}  // namespace
