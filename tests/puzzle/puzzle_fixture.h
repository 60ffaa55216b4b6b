// The puzzle's test fixture: the real "GamePlay" scene in a headless engine,
// strokes planned from a level's hint points and fed as pointer input, the
// game-event trace captured, and optional extra or replaced level assets in a
// private copy of the asset folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics2d.h"
#include "engine/render.h"
#include "game/demo_player.h"
#include "game/scenes.h"
#include "engine/trace.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/drawing_tool/draw_or_delete_tools.h"
#include "puzzle/level_flow/escape_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_manager.h"
#include "services/ads/fake_advert_stack.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace puzzletest {

constexpr float kFrame = 1.0f / 60.0f;

struct TraceLine {
  double time = 0;  // engine game time when it was written
  nlohmann::json line;
};

class GamePlayTest : public testsupport::EngineTest {
 protected:
  // Level files written into a private asset folder: name ("Level3") -> JSON
  // (a text is written as it is; null removes the shipped file).
  std::map<std::string, nlohmann::json> level_files;
  std::vector<std::string> urls_opened;

  void configure(engine::EngineConfig& cfg) override {
    if (level_files.empty()) return;
    namespace fs = std::filesystem;
    const fs::path root = assets_.path() / "assets";
    if (!fs::exists(root)) fs::copy(INKRIDE_ASSET_DIR, root, fs::copy_options::recursive);
    for (auto& [name, j] : level_files) {
      const fs::path file = root / "GPlayLevel" / (name + ".json");
      if (j.is_null()) {  // null: the level file is taken away
        fs::remove(file);
        continue;
      }
      std::ofstream out(file);
      if (j.is_string()) {
        out << j.get<std::string>();
      } else {
        out << j.dump();
      }
    }
    cfg.asset_dir = root;
  }

  // Builds the scene; the record can be changed before the screen starts.
  void LoadScene() {
    eng().app().set_url_opener([this](const std::string& u) {
      urls_opened.push_back(u);
      return true;
    });
    game::register_scenes(eng());
    ASSERT_TRUE(eng().scenes().load_scene_now("GamePlay"));
    game::Trace::SetListener([this](const nlohmann::json& l) { trace.push_back({eng().time().time(), l}); });
  }
  // Builds the scene and runs its first frames.
  void StartGame() {
    LoadScene();
    step(2, kFrame);
  }

  // The advert wrapper on fake networks, as the boot scene would start it,
  // with a rewarded advert loaded (no interstitial, so breaks pass at once).
  void InstallAds() {
    ads = services::FakeAdvertStack::Start();
    ads.LoadRewarded();
  }
  // The player watches the rewarded advert on screen to its end.
  void WatchRewarded() {
    ads.WatchRewarded();
    ads.LoadRewarded();
  }
  services::FakeAdvertStack ads;

  progress::UserData& record() { return progress::UserDataManager::Instance().GetService(); }
  puzzle::GamePlayManager& gpm() { return *puzzle::GamePlayManager::Existing(); }
  puzzle::LevelManager* level() { return puzzle::LevelManager::Current(); }
  puzzle::EscapeManager& escape() { return *puzzle::EscapeManager::Instance(); }

  // Sets level n up as Next or the list would.
  void GoTo(int n) {
    record().Level_Last_Play = n;
    gpm().SetupLevel();
    gpm().SetupUILevel();
    step(5, kFrame);
  }

  glm::vec2 px(glm::vec2 world) { return game::WorldToScreen(world); }

  // Feeds a planned stroke through `path` (world points) up to and including
  // the release frame; returns the game time of the release frame.
  double Stroke(const std::vector<glm::vec2>& path) {
    const puzzle::TypeLevel type = level() ? level()->typeLevel : puzzle::TypeLevel::Draw;
    double released = 0;
    for (const game::PointerFrame& f : game::PlanStroke(path, game::StyleFor(type, kFrame))) {
      game::Feed(f);
      step(1, kFrame);
      if (f.kind == game::PointerFrame::Up) released = eng().time().time();
    }
    return released;
  }
  double StrokeHintPath() { return Stroke(game::HintPath()); }

  // Trace lines of one event, in order.
  std::vector<TraceLine> events(const std::string& name) const {
    std::vector<TraceLine> out;
    for (auto& t : trace)
      if (t.line.value("event", "") == name) out.push_back(t);
    return out;
  }
  bool shown(const engine::Ref<engine::GameObject>& g) { return g && g->active_self(); }

  std::vector<TraceLine> trace;

 private:
  testsupport::TempDir assets_{"inkride-assets"};
};

// A minimal valid level: a square picture, the given points and four walls
// off the board.
inline nlohmann::json MakeLevel(const std::string& type, const std::vector<glm::vec2>& hint) {
  nlohmann::json pts = nlohmann::json::array();
  for (auto& p : hint) pts.push_back({p.x, p.y});
  nlohmann::json shape = {{"polygon", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}, {"fill", "#ff8800"}};
  auto wall = [](double w, double h, double x, double y) {
    return nlohmann::json{{"size", {w, h}}, {"position", {x, y}}};
  };
  return {{"typeLevel", type},
          {"Description", "Test level"},
          {"first", {shape}},
          {"success", {shape}},
          {"hint", pts},
          {"walls",
           {{"left", wall(0.3, 40, -4, 0)},
            {"right", wall(0.3, 40, 4, 0)},
            {"bottom", wall(40, 0.3, 0, -4)},
            {"top", wall(40, 0.3, 0, 4)}}},
          {"iconSuccess", {1.5, 1.5}},
          {"successAnimations", {"pop", "idle"}}};
}

}  // namespace puzzletest
