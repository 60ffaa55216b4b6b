/*
 * Builds one fixed scene out of plain engine objects, so that a test can compare what is drawn
 * with known positions and colours. World objects come first: camera, picture, line and a row of
 * sprites. The canvas follows, and each widget is created under a parent that already exists, the
 * canvas for labels and buttons, a button for its own icon or text. Components that a test may
 * want to change or read go back through the caller's struct as plain pointers; the other objects
 * get no pointer there.
 */
#include "tests/backend/test_scene.h"

#include "game/gameplay_widgets.h"

namespace backendtest {

using engine::GameObject;

// Sets the six pointers in s but leaves next_clicks as it was, so a reused struct carries its old
// count on.
void build_test_scene(TestScene& s) {
  GameObject* cam = engine::create_object("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().set_position({0, 0, -10});
  s.camera = cam->add_component<engine::Camera>();
  s.camera->orthographic_size = 8.0f;
  s.camera->background = kBackground;

  // A picture: a filled concave shape with an outline, and a circle.
  GameObject* pic = engine::create_object("Picture");
  s.picture = pic->add_component<engine::VectorPicture>();
  engine::VectorShape house;
  house.kind = engine::VectorShape::Polygon;
  // The last point repeats the first, which closes the outline at the lower left corner.
  house.points = {{-3, -2}, {3, -2}, {3, 1}, {0, 3}, {-3, 1}, {-3, -2}};
  house.fill = {0.99f, 0.85f, 0.55f, 1};
  house.stroke = {0.35f, 0.25f, 0.2f, 1};
  house.stroke_width = 0.12f;
  engine::VectorShape sun;
  sun.kind = engine::VectorShape::Circle;
  sun.points = {{3.2f, 5.0f}};
  sun.radius = 0.8f;
  sun.fill = {1.0f, 0.75f, 0.2f, 1};
  s.picture->shapes = {house, sun};

  // A drawn stroke: points 0.1 units apart, turning sharply halfway.
  GameObject* line = engine::create_object("line");
  line->tag = "line";
  s.line = line->add_component<engine::LineRenderer>();
  s.line->start_width = s.line->end_width = 0.35f;
  s.line->sorting_order = 5;
  // Both ends of the gradient have the same colour, so a check can look for kPen anywhere along
  // the line.
  s.line->color_gradient.keys = {{0, kPen}, {1, kPen}};
  for (int i = 0; i <= 30; ++i) s.line->positions.push_back({-2.5f + 0.1f * i, -4.0f, 0});
  // Starts at 1 because the loop above already added the corner (0.5, -4); from there the line
  // goes back up to (-2.5, -1), 61 points in all.
  for (int i = 1; i <= 30; ++i) s.line->positions.push_back({0.5f - 0.1f * i, -4.0f + 0.1f * i, 0});

  const char* sprites[] = {"star", "gem", "pen", "eraser", "ring", "circle"};
  for (int i = 0; i < 6; ++i) {
    GameObject* g = engine::create_object(sprites[i]);
    // Centres run from x = -3.75 to 3.75, symmetric about the camera; a step of 1.5 with sprites
    // 1.2 wide leaves gaps of 0.3.
    g->transform().set_position({-3.75f + 1.5f * i, -5.6f, 0});
    auto* sr = g->add_component<engine::SpriteRenderer>();
    sr->sprite = sprites[i];
    sr->size = {1.2f, 1.2f};
    sr->color = i == 1 ? glm::vec4(0.3f, 0.6f, 1.0f, 1) : glm::vec4(0.95f, 0.45f, 0.35f, 1);
    sr->sorting_order = 3;
  }

  GameObject* canvas = engine::create_object("Canvas");
  canvas->layer = engine::kUILayer;
  canvas->add_component<engine::Canvas>();

  GameObject* level = game::ui::Rect(canvas, "TextLevel", {0.5f, 1.0f}, {0, -60}, {600, 110});
  s.level_label = level->add_component<engine::UIText>();
  s.level_label->text = "LEVEL 1";
  s.level_label->font_size = 84;
  s.level_label->bold = true;
  s.level_label->color = kLabel;

  GameObject* task = game::ui::Rect(canvas, "TextContent", {0.5f, 1.0f}, {0, -190}, {900, 120});
  auto* task_text = task->add_component<engine::UIText>();
  task_text->text = "Draw one line through every point";
  task_text->font_size = 46;
  task_text->color = kLabel;

  GameObject* gem = game::ui::Rect(canvas, "BtnGem", {1.0f, 1.0f}, {-30, -40}, {220, 90});
  auto* gem_bg = gem->add_component<engine::UIImage>();
  gem_bg->color = {1, 1, 1, 0.9f};
  // Half the button's height of 90; the next button's 75 is likewise half of 150.
  gem_bg->corner_radius = 45;
  gem->add_component<engine::UIButton>();
  GameObject* gem_icon = game::ui::Rect(gem, "Icon", {0.0f, 0.5f}, {14, 0}, {64, 64});
  gem_icon->add_component<engine::UIImage>()->sprite = "gem";
  gem_icon->get_component<engine::UIImage>()->color = {0.3f, 0.6f, 1.0f, 1};
  GameObject* gem_text = game::ui::Rect(gem, "Count", {1.0f, 0.5f}, {-20, 0}, {120, 80});
  s.gem_count = gem_text->add_component<engine::UIText>();
  s.gem_count->text = "120";
  s.gem_count->font_size = 52;
  s.gem_count->align = engine::TextAlign::Right;
  s.gem_count->color = kLabel;

  GameObject* next = game::ui::Rect(canvas, "BtnNext", {0.5f, 0.0f}, {0, 60}, {460, 150});
  auto* next_bg = next->add_component<engine::UIImage>();
  next_bg->color = kButton;
  next_bg->corner_radius = 75;
  s.next_button = next->add_component<engine::UIButton>();
  TestScene* sp = &s;
  // The listener keeps the address of the caller's struct, so clicks count in that very object and
  // not in a copy made later.
  s.next_button->add_listener([sp] { ++sp->next_clicks; });
  GameObject* next_label = game::ui::Rect(next, "Text", {0.5f, 0.5f}, {0, 0}, {460, 150});
  next_label->get_component<engine::UIRect>()->stretch = true;
  auto* nl = next_label->add_component<engine::UIText>();
  nl->text = "NEXT";
  nl->font_size = 64;
  nl->bold = true;
  nl->color = {1, 1, 1, 1};
}

}  // namespace backendtest
