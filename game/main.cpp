// The inkride program: parses options, makes the engine and its backend,
// opens the first scene and runs the frame loop until quit.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>

#include "engine/backend/backend_factory.h"
#include "engine/core/data_folder_lock.h"
#include "engine/core/engine.h"
#include "game/boot.h"
#include "game/demo_player.h"
#include "game/options.h"
#include "game/quit_on_signal.h"
#include "game/replay.h"
#include "game/scenes.h"
#include "engine/core/trace.h"

namespace {

// A throwaway data folder for demos and replays, so they start from a new
// record and never touch the player's own progress.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    std::error_code ec;
    std::random_device rd;
    path = std::filesystem::temp_directory_path(ec) / ("inkride-session-" + std::to_string(rd()));
    std::filesystem::create_directories(path, ec);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// An output file named on the command line is checked before the run, so a
// typo costs a second, not a session: its folder must exist and the file
// must be writable. A file made only to check is taken away again.
bool check_output(const char* option, const std::string& file, std::string& error) {
  const std::filesystem::path p(file);
  std::error_code ec;
  const bool existed = std::filesystem::exists(p, ec);
  if (existed && std::filesystem::is_directory(p, ec)) {
    error = std::string("cannot write the ") + option + " file " + file + ": it is a folder";
    return false;
  }
  std::FILE* f = std::fopen(p.c_str(), "a");
  if (!f) {
    error = std::string("cannot write the ") + option + " file " + file + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(f);
  if (!existed) std::filesystem::remove(p, ec);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // First of all: a kill ends the program even while it is still starting.
  game::install_signal_handlers();
  std::string error;
  auto parsed = game::parse_options(argc, argv, error);
  if (!parsed) {
    std::cerr << "inkride: " << error << " (inkride --help lists the options)\n";
    return 2;
  }
  game::Options opt = *parsed;
  if (opt.help) {
    std::cout << game::usage();
    return 0;
  }
  if (opt.demo && !opt.replay.empty()) {
    std::cerr << "inkride: --demo and --replay cannot be combined\n";
    return 2;
  }
  if (!opt.scene.empty()) {
    const std::vector<std::string> names = game::scene_names();
    if (std::find(names.begin(), names.end(), opt.scene) == names.end()) {
      std::string list;
      for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
      std::cerr << "inkride: there is no scene '" << opt.scene << "'; the scenes are " << list << "\n";
      return 2;
    }
  }
  for (const auto& [option, file] : {std::pair<const char*, const std::string&>{"--screenshot", opt.screenshot},
                                     {"--record", opt.record}}) {
    if (!file.empty() && !check_output(option, file, error)) {
      std::cerr << "inkride: " << error << "\n";
      return 1;
    }
  }
  std::optional<std::vector<game::InputEvent>> session;
  if (!opt.replay.empty()) {
    session = game::ReadSession(opt.replay, error);
    if (!session) {
      std::cerr << "inkride: " << error << "\n";
      return 2;
    }
  }
  const bool scripted = opt.demo || session.has_value();

  engine::BackendOptions bo;
  bo.headless = opt.headless;
  bo.window_width = opt.window_width;
  bo.window_height = opt.window_height;
  bo.screenshot_path = opt.screenshot;

  std::optional<ScratchDir> scratch;
  if (scripted && opt.data_dir.empty()) scratch.emplace();

  engine::EngineConfig cfg;
  cfg.data_dir = scratch ? scratch->path : opt.data_dir.empty() ? engine::default_data_dir() : opt.data_dir;
  // Before anything opens the folder: two programs on one preference store
  // and save file would overwrite each other's progress.
  engine::DataFolderLock folder_lock;
  switch (folder_lock.acquire(cfg.data_dir, error)) {
    case engine::DataFolderLock::Result::Taken:
      break;
    case engine::DataFolderLock::Result::Busy:
      std::cerr << "inkride: another inkride" << (error.empty() ? "" : " (" + error + ")")
                << " is using the data folder " << cfg.data_dir.string()
                << "; quit it first, or give this one another folder with --data-dir\n";
      return 1;
    case engine::DataFolderLock::Result::Failed:
      std::cerr << "inkride: " << error << "; running without the data folder lock\n";
      break;
  }
  cfg.seed = opt.seed_given ? opt.seed : std::random_device{}();
  // Headless scripted runs do not wait for the wall clock.
  cfg.virtual_clock = opt.fast || (scripted && opt.headless);
  cfg.backend = engine::make_backend(bo);
  cfg.setting_overrides = opt.settings;
  if (opt.trace_ride) cfg.setting_overrides.emplace_back("ride.trace", "true");
  // Nobody is there to press an advert's Close button in a demo or a replay.
  if (scripted) {
    bool given = false;
    for (auto& [k, v] : opt.settings) given = given || k == "ads.sim.auto_close";
    if (!given) cfg.setting_overrides.emplace_back("ads.sim.auto_close", "true");
  }
  engine::Engine eng(std::move(cfg));
  eng.input().set_screen_size(opt.window_width, opt.window_height);
  // Otherwise the backend has said why it runs without a window.
  if (opt.headless) engine::log_info("Running headless (no window)");

  if (!opt.trace.empty() && !game::Trace::Open(opt.trace)) return 1;

  game::register_scenes(eng);
  // Before the first scene: the outside services and the boot scene, which
  // brings up the platform and then opens the game-play scene.
  game::run_boot_hook(eng);
  const std::string scene = opt.scene.empty() ? game::boot_scene() : opt.scene;
  if (!eng.scenes().load_scene_now(scene)) return 1;
  game::install_quit_on_signal();

  if (opt.demo) {
    engine::GameObject* demo = engine::create_object("DemoPlayer");
    demo->add_component<game::DemoPlayer>();
    engine::dont_destroy_on_load(*demo);
  }
  if (session) {
    engine::GameObject* replay = engine::create_object("ReplayPlayer");
    replay->add_component<game::ReplayPlayer>()->events = std::move(*session);
    engine::dont_destroy_on_load(*replay);
  }
  if (!opt.record.empty()) {
    engine::GameObject* rec = engine::create_object("InputRecorder");
    auto* recorder = rec->add_component<game::InputRecorder>();
    recorder->file = opt.record;
    if (!recorder->Open(error)) {
      std::cerr << "inkride: " << error << "\n";
      return 1;
    }
    engine::dont_destroy_on_load(*rec);
  }

  // A demo that runs out of frames has not shown its levels won.
  const int status = eng.run(opt.frames);
  game::Trace::Close();
  if (opt.demo) {
    const game::DemoResult& r = eng.store().get<game::DemoResult>();
    if (!r.ran) {
      engine::log_error("Demo failed: it stopped before the levels were played");
      return 100;
    }
    return r.exit_code;
  }
  return status;
}
