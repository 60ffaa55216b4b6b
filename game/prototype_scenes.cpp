/*
 * Builds the prototype's scenes from a table of level data. Registration ties each scene name to a
 * builder, and the level builder turns one table entry into pictures, trigger colliders, hint
 * marks, a pen and canvas buttons, with small helpers that each make one object. The rules of play
 * sit in the puzzle components attached here; this code places them and hands them the objects
 * they work on. The checker is wired last, because it takes pointers to objects made in the
 * earlier steps.
 */
#include "game/prototype_scenes.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render2d/render.h"
#include "framework/localization/localization.h"
#include "game/gameplay_widgets.h"
#include "puzzle/prototype/checker.h"
#include "puzzle/prototype/flashing.h"
#include "puzzle/prototype/hint.h"
#include "puzzle/prototype/levelloadder.h"
#include "puzzle/prototype/levelnumber.h"
#include "puzzle/prototype/nextlevel.h"
#include "puzzle/prototype/onlineornot.h"
#include "puzzle/prototype/prototype_pen.h"
#include "puzzle/prototype/prototype_scenes.h"
#include "puzzle/prototype/wrongdrawing.h"

namespace game {

using namespace game::ui;
using engine::GameObject;

namespace {

// Same units as the check points. The size serves both the sprite and its collider.
struct Area {
  glm::vec2 centre, size;
  bool flashes = false;
};

// One level of the prototype: the check points in the order a stroke meets
// them, the forbidden areas, and the marks the hint shows between points.
struct PrototypeLevel {
  // The number of points also becomes the checker's totalpoint, and each neighbouring pair gets
  // one hint mark.
  std::vector<glm::vec2> points;
  std::vector<Area> forbidden;
  glm::vec4 colour;
};

// Level n is entry n - 1. The forbidden areas leave the line through the points free: in the
// second level the box spans x -0.5 to 0.5 and y 0.9 to 1.5, while the V through the points is at
// about y 0.17 where x is 0.5. Check this again after moving a point or a box.
std::vector<PrototypeLevel> Levels() {
  return {
      {{{-1.5f, 0.5f}, {0.0f, 0.5f}, {1.5f, 0.5f}}, {}, colour::Teal},
      {{{-1.5f, 1.5f}, {0.0f, -0.5f}, {1.5f, 1.5f}}, {{{0.0f, 1.2f}, {1.0f, 0.6f}}}, colour::Coral},
      {{{-1.2f, 1.5f}, {-1.2f, -1.0f}, {1.2f, -1.0f}, {1.2f, 1.5f}}, {{{0.0f, 0.5f}, {1.4f, 1.4f}}}, colour::Violet},
      {{{-1.8f, 1.5f}, {-0.6f, -0.5f}, {0.6f, 1.5f}, {1.8f, -0.5f}},
       {{{-0.6f, 1.2f}, {0.6f, 0.8f}}, {{0.6f, -0.2f}, {0.6f, 0.8f}}},
       colour::Green},
      {{{-1.8f, 0.0f}, {-0.9f, 1.6f}, {0.0f, 0.0f}, {0.9f, 1.6f}, {1.8f, 0.0f}},
       {{{-0.9f, 0.4f}, {0.5f, 0.6f}}, {{0.9f, 0.4f}, {0.5f, 0.6f}, true}},
       colour::Gold},
  };
}

engine::VectorShape Path(const std::vector<glm::vec2>& pts, glm::vec4 stroke, float width) {
  engine::VectorShape s;
  s.kind = engine::VectorShape::Polyline;
  s.points = pts;
  s.stroke = stroke;
  s.stroke_width = width;
  return s;
}

// A circle carries its centre as its single point. The default stroke has zero alpha, which makes
// the outline fully transparent.
engine::VectorShape Disc(glm::vec2 c, float r, glm::vec4 fill, glm::vec4 stroke = glm::vec4(0)) {
  engine::VectorShape s;
  s.kind = engine::VectorShape::Circle;
  s.points = {c};
  s.radius = r;
  s.fill = fill;
  s.stroke = stroke;
  s.stroke_width = 0.06f;
  return s;
}

// Takes the shapes by value and moves them on, so a caller can move in a list it has built up.
GameObject* Picture(const char* name, std::vector<engine::VectorShape> shapes, int order) {
  GameObject* g = engine::create_object(name);
  auto* p = g->add_component<engine::VectorPicture>();
  p->shapes = std::move(shapes);
  p->sorting_order = order;
  return g;
}

// Position is left to the caller, which sets it on the returned object.
GameObject* Sprite(const std::string& name, const std::string& sprite, glm::vec4 c, glm::vec2 size, int order,
                   GameObject* parent = nullptr) {
  GameObject* g = engine::create_object(name, parent);
  auto* s = g->add_component<engine::SpriteRenderer>();
  s->sprite = sprite;
  s->color = c;
  s->size = size;
  s->sorting_order = order;
  return g;
}

void Camera() {
  GameObject* cam = engine::create_object("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().set_position({0, 0, -10});
  auto* camera = cam->add_component<engine::Camera>();
  camera->orthographic_size = 5.0f;
  camera->background = colour::Paper;
}

GameObject* Canvas() {
  GameObject* canvas = engine::create_object("Canvas");
  canvas->layer = engine::kUILayer;
  canvas->add_component<engine::Canvas>();
  return canvas;
}

void BuildLoader(engine::Engine&) {
  Camera();
  GameObject* canvas = Canvas();
  Text(canvas, "Loading", framework::tr("Prototype_Loading"), 64, colour::InkSoft, kCenter, {0, 0}, {900, 120}, true);
  engine::create_object("levelloadder")->add_component<puzzle::levelloadder>();
}

// Sorting orders form one stack across this function: board -10, guide 1, solved picture 2,
// forbidden areas 4, rings 5, hint marks 6, stars 12. A new sprite needs a number that fits
// between them.
void BuildLevel(const PrototypeLevel& lv) {
  Camera();
  Sprite("Board", "rounded", colour::Card, {5.3f, 6.5f}, -10)->transform().set_position({0, 0.2f, 0});

  // Unsolved: a faint guide through the points. Solved: the path in colour
  // with a sun over it.
  glm::vec4 faint = colour::Mist;
  GameObject* first = Picture("first", {Path(lv.points, faint, 0.05f)}, 1);
  std::vector<engine::VectorShape> solved = {Path(lv.points, lv.colour, 0.16f)};
  solved.push_back(Disc({0.0f, 2.6f}, 0.45f, colour::Gold, colour::Ink));
  for (glm::vec2 p : lv.points) solved.push_back(Disc(p, 0.16f, lv.colour, colour::Ink));
  // The list is moved out here, so it must not be used after this line.
  GameObject* second = Picture("second", std::move(solved), 2);

  // One parent for the three stars, so the checker gets a single object for all of them. They
  // stand at x -1.2, 0 and 1.2, with the middle one 0.2 lower.
  GameObject* stars = engine::create_object("stars");
  for (int i = 0; i < 3; ++i) {
    GameObject* s = Sprite("Star" + std::to_string(i), "star", colour::Gold, {0.8f, 0.8f}, 12, stars);
    s->transform().set_position({-1.2f + 1.2f * i, i == 1 ? -2.0f : -1.8f, 0});
  }

  for (size_t i = 0; i < lv.points.size(); ++i) {
    GameObject* p = Sprite("CheckPoint" + std::to_string(i + 1), "ring", colour::Ink, {0.5f, 0.5f}, 5);
    p->transform().set_position({lv.points[i], 0});
    // The trigger reaches slightly past the drawn ring: radius 0.3 against half the sprite's width
    // of 0.5, which is 0.25.
    auto* trigger = p->add_component<engine::CircleCollider2D>();
    trigger->is_trigger = true;
    trigger->radius = 0.3f;
    p->add_component<puzzle::onlineornot>();
  }
  for (size_t i = 0; i < lv.forbidden.size(); ++i) {
    const Area& a = lv.forbidden[i];
    GameObject* f = Sprite("Forbidden" + std::to_string(i + 1), "rounded",
                           {colour::Red.r, colour::Red.g, colour::Red.b, 0.75f}, a.size, 4);
    f->transform().set_position({a.centre, 0});
    // Given the sprite's own size, so the area that reacts is the red one on the screen.
    auto* box = f->add_component<engine::BoxCollider2D>();
    box->is_trigger = true;
    box->size = a.size;
    f->add_component<puzzle::wrongdrawing>();
    // The renderer is the one Sprite() has just added to this same object, so the lookup finds it.
    if (a.flashes) f->add_component<puzzle::flashing>()->_meshRend = f->get_component<engine::SpriteRenderer>();
  }

  // Hint marks halfway between consecutive points.
  std::vector<engine::Ref<GameObject>> marks;
  // Writing the test as i + 1 < size() keeps an empty list from wrapping the unsigned size round.
  // Three points give two marks: in the first level they land at (-0.75, 0.5) and (0.75, 0.5).
  for (size_t i = 0; i + 1 < lv.points.size(); ++i) {
    GameObject* m = Sprite("HintMark" + std::to_string(i + 1), "circle", {1.0f, 0.54f, 0.24f, 1.0f}, {0.22f, 0.22f}, 6);
    m->transform().set_position({(lv.points[i] + lv.points[i + 1]) * 0.5f, 0});
    marks.push_back(m);
  }

  engine::create_object("Pen")->add_component<puzzle::PrototypePen>()->color = lv.colour;

  GameObject* canvas = Canvas();
  auto* number = engine::create_object("levelnumber", canvas)->add_component<puzzle::levelnumber>();
  number->level = Text(canvas, "LevelText", "", 68, colour::Ink, kTop, {0, -70}, {600, 100}, true);

  // One object carries the navigation, hint and checker components. The first two are made before
  // the buttons, whose click handlers need them.
  GameObject* judge = engine::create_object("checker");
  auto* nav = judge->add_component<puzzle::NEXTlevel>();
  auto* h = judge->add_component<puzzle::hint>();
  h->points = marks;
  // The click handlers keep Refs instead of raw pointers and test get() at each click, so a click
  // after the component is gone does nothing.
  engine::Ref<puzzle::hint> hint_ref(h);
  engine::Ref<puzzle::NEXTlevel> nav_ref(nav);
  GameObject* hint_btn = Button(canvas, "BtnHint", kBottom, {-230, 80}, {360, 150}, colour::Gold,
                                framework::tr("Prototype_Hint"), 56, [hint_ref] {
                                  if (puzzle::hint* p = hint_ref.get()) p->hinton();
                                });
  Button(canvas, "BtnRestart", kBottom, {230, 80}, {360, 150}, colour::Violet, framework::tr("Prototype_Restart"), 52,
         [nav_ref] {
           if (puzzle::NEXTlevel* n = nav_ref.get()) n->restart();
         });
  GameObject* next_btn = Button(canvas, "BtnNext", kBottom, {0, 300}, {480, 170}, colour::Green,
                                framework::tr("Prototype_Next"), 72, [nav_ref] {
                                  if (puzzle::NEXTlevel* n = nav_ref.get()) n->nextlevel();
                                });

  // totalpoint must equal the number of check points created above; both come from lv.points, so
  // the fourth level gives 4.
  auto* judge_c = judge->add_component<puzzle::checker>();
  judge_c->totalpoint = static_cast<int>(lv.points.size());
  judge_c->first = first;
  judge_c->second = second;
  judge_c->stars = stars;
  judge_c->hintbutton = hint_btn;
  judge_c->nextlevelbutton = next_btn;
}

}  // namespace

void RegisterPrototypeScenes(engine::Engine& engine) {
  engine.scenes().register_scene(puzzle::kPrototypeLoaderScene, BuildLoader);
  // The loop stops at the smaller of the table size and kPrototypeLevelCount, so the index n - 1
  // stays inside the table. Each builder captures only n and makes the table afresh when its scene
  // is built, so no reference to a temporary is kept.
  const int count = static_cast<int>(Levels().size());
  for (int n = 1; n <= kPrototypeLevelCount && n <= count; ++n)
    engine.scenes().register_scene(puzzle::PrototypeSceneName(n),
                                   [n](engine::Engine&) { BuildLevel(Levels()[static_cast<size_t>(n - 1)]); });
}

}  // namespace game
