/*
 * Picks the resource a level number loads and builds the extra character for levels from the
 * imposter folder. AttachImposter reads optional settings from the level's JSON, then creates a
 * root object holding the tap reader and the waker, with the character below it. The waker gets a
 * reference to the character's control, while the tap reader recognises the character by its tag.
 */
#include "puzzle/imposter/imposter_level.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render2d/render.h"
#include "engine/assets/resources.h"
#include "engine/render2d/skeleton_animation.h"
#include "puzzle/imposter/imposter_control.h"
#include "puzzle/imposter/imposter_wake.h"
#include "puzzle/imposter/raycast_click.h"
#include "puzzle/level_goals/level_asset.h"

namespace puzzle {

namespace {
constexpr std::string_view kImposterFolder = "LevelImposter/";
// Drawn above the level's pictures and hint points.
constexpr int kOrderImposter = 8;
}  // namespace

std::string ImposterLevelPath(int level) { return "LevelImposter/Level" + std::to_string(level); }

std::string LevelAssetFor(int level, int level_imposter) {
  // With level_imposter at 20, level 20 loads "LevelImposter/Level20" and level 21 comes from the
  // main set.
  if (level_imposter > 0 && level >= 1 && level <= level_imposter) return ImposterLevelPath(level);
  return LevelAssetPath(level);
}

bool IsImposterAsset(std::string_view resource_path) { return resource_path.starts_with(kImposterFolder); }

engine::GameObject* AttachImposter(engine::GameObject& parent, std::string_view resource_path) {
  auto text = engine::resources().load_text(resource_path);
  nlohmann::json block = nlohmann::json::object();
  if (text) {
    // Parsing with exceptions off turns malformed text into a discarded value, which is not an
    // object, so the block stays empty and the defaults below apply.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object() && j.contains("imposter") && j["imposter"].is_object()) block = j["imposter"];
  }
  if (!text) {
    engine::log_error(engine::cat("Imposter level ", resource_path, " not found; no character on this level"));
    return nullptr;
  }
  const std::string skeleton = block.value("skeleton", std::string("skeletons/Imposter"));
  const float speed = block.value("speed", 0.05f);
  glm::vec2 collider{1.4f, 2.4f};
  if (block.contains("collider") && block["collider"].is_array() && block["collider"].size() == 2)
    collider = {block["collider"][0].get<float>(), block["collider"][1].get<float>()};

  engine::GameObject* root = engine::create_object("ImposterLevel", &parent);
  engine::GameObject* character = engine::create_object("Imposter", root);
  // RaycastClick compares this tag before it passes a tap on.
  character->tag = "Imposter";
  // Waits beyond the right edge until its first run places it.
  character->transform().set_position({6.0f, -4.2f, 0.0f});
  character->transform().set_local_scale({0.6f, 0.6f, 1.0f});
  auto* picture = character->add_component<engine::VectorPicture>();
  picture->sorting_order = kOrderImposter;
  auto* anim = character->add_component<engine::SkeletonAnimation>();
  anim->skeleton_path = skeleton;
  anim->Initialize(true);
  // A skeleton that is not valid skips the animation; the character is still built and returned.
  if (anim->valid()) anim->state().SetAnimation(0, "Idle", true);
  auto* box = character->add_component<engine::BoxCollider2D>();
  box->is_trigger = true;
  box->size = collider;
  // A height of 2.4 gives an offset of 1.2, so the box reaches from the origin up to 2.4.
  box->offset = {0.0f, collider.y * 0.5f};  // the skeleton stands on its origin
  auto* control = character->add_component<ImposterControl>();
  control->speed = speed;

  root->add_component<RaycastClick>();
  root->add_component<ImposterWake>()->character = control;
  return character;
}

}  // namespace puzzle
