// The inkride program: parses options, makes the engine and its backend,
// opens the first scene and runs the frame loop until quit.
#include <cstdio>
#include <iostream>
#include <random>

#include "engine/backend/backend_factory.h"
#include "engine/engine.h"
#include "game/options.h"
#include "game/scenes.h"

int main(int argc, char** argv) {
  std::string error;
  auto parsed = game::parse_options(argc, argv, error);
  if (!parsed) {
    std::cerr << "inkride: " << error << "\n" << game::usage();
    return 2;
  }
  game::Options opt = *parsed;
  if (opt.help) {
    std::cout << game::usage();
    return 0;
  }

  engine::BackendOptions bo;
  bo.headless = opt.headless;
  bo.window_width = opt.window_width;
  bo.window_height = opt.window_height;
  bo.screenshot_path = opt.screenshot;

  engine::EngineConfig cfg;
  cfg.data_dir = opt.data_dir.empty() ? engine::default_data_dir() : opt.data_dir;
  cfg.seed = opt.seed_given ? opt.seed : std::random_device{}();
  cfg.virtual_clock = opt.fast;
  cfg.backend = engine::make_backend(bo);
  cfg.setting_overrides = opt.settings;
  engine::Engine eng(std::move(cfg));
  eng.input().set_screen_size(opt.window_width, opt.window_height);
  if (eng.app().is_headless()) engine::log_info("Running headless (no window)");

  game::register_scenes(eng);
  const std::string scene = opt.scene.empty() ? game::first_scene() : opt.scene;
  if (!eng.scenes().load_scene_now(scene)) return 1;
  return eng.run(opt.frames);
}
