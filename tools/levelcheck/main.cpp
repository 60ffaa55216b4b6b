// levelcheck: proves every puzzle level solvable. Each level asset is read
// (a missing file, a missing field, a wrong type, a number out of range or a
// file that does not parse is reported with its path and the field), set up in a headless engine on the real game
// screen, and played twice with the pointer through the real physics: once
// along its hint path, which must win, and once crossing a wall on the way,
// which must not.
//
//   levelcheck [--assets DIR] [LEVEL...]     (default: every level)
// Exit status 0 when every level passes, 1 otherwise, 2 on bad usage.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render.h"
#include "game/demo_player.h"
#include "game/scenes.h"
#include "engine/trace.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_asset.h"
#include "puzzle/level_goals/level_manager.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Judged {
  int passed = 0, total = 0;
  bool wall = false;
  std::string result;
};

class Checker {
 public:
  explicit Checker(fs::path assets) {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("inkride-levelcheck-" + std::to_string(rd()));
    engine::EngineConfig cfg;
    cfg.data_dir = dir_;
    cfg.asset_dir = std::move(assets);
    cfg.virtual_clock = true;
    cfg.memory_prefs = true;
    cfg.echo_log = false;
    cfg.log_sink = [this](engine::LogLevel level, const std::string& line) {
      if (level == engine::LogLevel::Error) errors_.push_back(line);
    };
    eng_ = std::make_unique<engine::Engine>(std::move(cfg));
    eng_->input().set_screen_size(540, 960);
    game::register_scenes(*eng_);
    eng_->scenes().load_scene_now("GamePlay");
    eng_->step(kFrame);
    // No rate request in the way of the next stroke.
    UserDataManager::Instance().GetService().StarRateGame = 5;
    game::Trace::SetListener([this](const nlohmann::json& line) {
      if (line.value("event", "") != "stroke_judged") return;
      Judged j;
      j.passed = line.value("passed", 0);
      j.total = line.value("total", 0);
      j.wall = line.value("wall", false);
      j.result = line.value("result", "");
      judged_.push_back(j);
    });
  }
  ~Checker() {
    eng_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  int max_level() { return GameManager::Instance().maxLevel; }

  // Sets level n up afresh; false with a reason when nothing came on screen.
  bool SetUp(int n, std::string& why) {
    puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
    if (!gpm) {
      why = "the game screen did not start";
      return false;
    }
    errors_.clear();
    UserDataManager::Instance().GetService().Level_Last_Play = n;
    gpm->SetupLevel();
    gpm->SetupUILevel();
    step(10);
    puzzle::LevelManager* lm = puzzle::LevelManager::Current();
    if (!lm || gpm->currentAsset() != puzzle::LevelAssetPath(n)) {
      why = errors_.empty() ? "the level did not load" : errors_.front();
      return false;
    }
    return true;
  }

  // Plays a stroke through `path` (world points); returns the judgement of
  // its release and whether the level reported a win afterwards.
  bool Play(const std::vector<glm::vec2>& path, Judged& judged) {
    puzzle::LevelManager* lm = puzzle::LevelManager::Current();
    judged_.clear();
    for (const game::PointerFrame& f : game::PlanStroke(path, game::StyleFor(lm->typeLevel, kFrame))) {
      game::Feed(f);
      step(1);
    }
    step(static_cast<int>(1.5f / kFrame));
    judged = judged_.empty() ? Judged{} : judged_.front();
    puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
    return gpm && gpm->show_win;
  }

 private:
  void step(int frames) {
    for (int i = 0; i < frames; ++i) eng_->step(kFrame);
  }
  fs::path dir_;
  std::unique_ptr<engine::Engine> eng_;
  std::vector<std::string> errors_;
  std::vector<Judged> judged_;
};

bool OnScreen(glm::vec2 world) {
  const glm::vec2 s = game::WorldToScreen(world);
  const engine::Input& in = engine::input();
  return s.x > 2 && s.y > 2 && s.x < in.screen_width() - 2 && s.y < in.screen_height() - 2;
}

// A point just past one of the level's walls that a finger can reach.
std::optional<std::pair<std::string, glm::vec2>> WallTarget(const puzzle::LevelManager& lm) {
  static const char* names[4] = {"left", "right", "bottom", "top"};
  static const glm::vec2 outward[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  const std::vector<glm::vec2> hint = game::HintPath();
  const glm::vec2 from = hint.empty() ? glm::vec2(0) : hint.front();
  for (int i : {2, 3, 0, 1}) {
    if (static_cast<size_t>(i) >= lm.listWall.size() || !lm.listWall[static_cast<size_t>(i)]) continue;
    const glm::vec3 w = lm.listWall[static_cast<size_t>(i)]->transform().position();
    // Cross the wall where the stroke starts, a little beyond it.
    glm::vec2 target = outward[i].x != 0 ? glm::vec2(w.x + outward[i].x * 0.6f, from.y)
                                         : glm::vec2(from.x, w.y + outward[i].y * 0.6f);
    if (OnScreen(target)) return std::make_pair(std::string(names[i]), target);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path assets = INKRIDE_ASSET_DIR;
  std::vector<int> only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
    } else if (a == "--help" || a == "-h") {
      std::cout << "usage: levelcheck [--assets DIR] [LEVEL...]\n";
      return 0;
    } else {
      try {
        only.push_back(std::stoi(a));
      } catch (...) {
        std::cerr << "levelcheck: not a level number: " << a << "\n";
        return 2;
      }
    }
  }

  Checker checker(assets);
  const int max_level = checker.max_level();
  if (max_level <= 0) {
    std::cerr << "levelcheck: no level assets under " << (assets / "GPlayLevel").string() << "\n";
    return 1;
  }
  // Every number up to the last level is checked: a missing file in between
  // fails as "not found".
  std::vector<int> levels = only;
  if (levels.empty())
    for (int n = 1; n <= max_level; ++n) levels.push_back(n);

  int failures = 0;
  for (int n : levels) {
    const std::string path = puzzle::LevelAssetPath(n);
    std::string error;
    if (!puzzle::ReadLevelData(path, error)) {
      std::cout << "FAIL level " << n << ": " << error << "\n";
      ++failures;
      continue;
    }
    std::string why;
    if (!checker.SetUp(n, why)) {
      std::cout << "FAIL level " << n << ": " << why << "\n";
      ++failures;
      continue;
    }
    puzzle::LevelManager* lm = puzzle::LevelManager::Current();
    const std::string type(puzzle::ToString(lm->typeLevel));
    const std::vector<glm::vec2> hint = game::HintPath();
    Judged j;
    const bool won = checker.Play(hint, j);
    if (!won) {
      std::cout << "FAIL level " << n << " (" << type << "): its hint path did not win (passed " << j.passed << " of "
                << j.total << (j.wall ? ", touched a wall" : "") << ")\n";
      ++failures;
      continue;
    }
    if (!checker.SetUp(n, why)) {
      std::cout << "FAIL level " << n << ": " << why << "\n";
      ++failures;
      continue;
    }
    lm = puzzle::LevelManager::Current();
    auto wall = WallTarget(*lm);
    if (!wall) {
      std::cout << "FAIL level " << n << " (" << type << "): no wall lies on the screen, so no stroke can fail\n";
      ++failures;
      continue;
    }
    std::vector<glm::vec2> crossing = {hint.front(), wall->second, wall->second, hint.front()};
    crossing.insert(crossing.end(), hint.begin() + 1, hint.end());
    Judged wj;
    const bool crossed_won = checker.Play(crossing, wj);
    if (crossed_won || !wj.wall) {
      std::cout << "FAIL level " << n << " (" << type << "): a stroke across the " << wall->first << " wall "
                << (crossed_won ? "won" : "did not touch it") << "\n";
      ++failures;
      continue;
    }
    std::cout << "ok   level " << n << " (" << type << ", " << hint.size() << " points): hint path wins; crossing the "
              << wall->first << " wall fails\n";
  }
  std::cout << (failures == 0 ? "all " : "") << levels.size() - static_cast<size_t>(failures) << " of " << levels.size()
            << " levels pass\n";
  return failures == 0 ? 0 : 1;
}
