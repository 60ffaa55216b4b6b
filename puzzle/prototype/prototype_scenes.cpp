/*
 * Converts between level numbers and scene names and opens levels through that mapping.
 */
#include "puzzle/prototype/prototype_scenes.h"

#include <charconv>

#include "engine/core/engine.h"

namespace puzzle {

namespace {
constexpr std::string_view kLevelPrefix = "PrototypeLevel";
}

std::string PrototypeSceneName(int number) {
  if (number == 0) return kPrototypeLoaderScene;
  return std::string(kLevelPrefix) + std::to_string(number);
}

int PrototypeSceneNumber(std::string_view name) {
  if (name == kPrototypeLoaderScene) return 0;
  if (!name.starts_with(kLevelPrefix)) return -1;
  name.remove_prefix(kLevelPrefix.size());
  int n = -1;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  // The whole remainder must be a number of 1 or more: "PrototypeLevel2b" stops at the b and a
  // bare prefix fails to parse, so both give -1.
  if (ec != std::errc() || end != name.data() + name.size() || n < 1) return -1;
  return n;
}

int OpenPrototypeScene() { return PrototypeSceneNumber(engine::Engine::current().scenes().active_scene()); }

void OpenPrototypeLevel(int number) {
  engine::SceneManager& scenes = engine::Engine::current().scenes();
  // The name is checked before loading, so a stored number beyond the last level restarts at 1.
  if (number < 1 || !scenes.has_scene(PrototypeSceneName(number))) number = 1;
  scenes.load_scene(PrototypeSceneName(number));
}

}  // namespace puzzle
