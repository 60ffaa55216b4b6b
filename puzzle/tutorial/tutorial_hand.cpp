#include "puzzle/tutorial/tutorial_hand.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/render2d/render.h"
#include "puzzle/tutorial/move_tutorial.h"

namespace puzzle {

namespace {

const glm::vec4 kSkin{1.0f, 0.878f, 0.784f, 1.0f};
const glm::vec4 kInk{0.180f, 0.192f, 0.259f, 1.0f};

engine::VectorShape Polygon(std::vector<glm::vec2> pts) {
  engine::VectorShape s;
  s.kind = engine::VectorShape::Polygon;
  s.points = std::move(pts);
  s.fill = kSkin;
  s.stroke = kInk;
  s.stroke_width = 0.045f;
  return s;
}

engine::VectorShape Circle(glm::vec2 c, float r) {
  engine::VectorShape s;
  s.kind = engine::VectorShape::Circle;
  s.points = {c};
  s.radius = r;
  s.fill = kSkin;
  s.stroke = kInk;
  s.stroke_width = 0.045f;
  return s;
}

// A hand pointing up, the tip of its index finger at (0, 0); world units.
std::vector<engine::VectorShape> HandShapes() {
  return {
      // folded fingers behind the palm
      Circle({0.17f, -0.42f}, 0.085f),
      Circle({0.33f, -0.45f}, 0.08f),
      Circle({0.47f, -0.5f}, 0.075f),
      // thumb
      Polygon({{-0.02f, -0.62f}, {-0.2f, -0.5f}, {-0.27f, -0.56f}, {-0.12f, -0.76f}, {0.02f, -0.8f}}),
      // palm
      Polygon({{-0.07f, -0.45f}, {0.55f, -0.5f}, {0.55f, -0.88f}, {0.42f, -1.08f}, {0.05f, -1.08f}, {-0.07f, -0.88f}}),
      // index finger with its round tip
      Polygon({{-0.085f, -0.08f}, {0.085f, -0.08f}, {0.085f, -0.55f}, {-0.085f, -0.55f}}),
      Circle({0.0f, -0.08f}, 0.085f),
  };
}

}  // namespace

engine::GameObject* BuildTutorialHand(engine::GameObject* parent) {
  engine::GameObject* hand = engine::create_object("TutorialHand", parent);
  // The tap ring round the fingertip: the hand's own animation.
  engine::GameObject* tap = engine::create_object("Tap", hand);
  auto* ring = tap->add_component<engine::SpriteRenderer>();
  ring->sprite = "ring";
  ring->color = {0.122f, 0.639f, 0.659f, 0.9f};
  ring->size = {0.5f, 0.5f};
  ring->sorting_order = kOrderTutorialHand;
  // Tilted a little, as a hand rests on a screen.
  engine::GameObject* picture = engine::create_object("HandPicture", hand);
  picture->transform().set_local_euler_angles({0.0f, 0.0f, 18.0f});
  auto* shapes = picture->add_component<engine::VectorPicture>();
  shapes->shapes = HandShapes();
  shapes->sorting_order = kOrderTutorialHand;
  hand->add_component<MoveTutorial>()->anim = tap;
  hand->set_active(false);
  return hand;
}

}  // namespace puzzle
