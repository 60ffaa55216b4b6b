// levelcheck: proves every puzzle level fair, not only solvable. Each level
// asset is read (a missing file, a missing field, a wrong type, a number out
// of range or a file that does not parse is reported with its path and the
// field), set up in a headless engine on the real game screen, and played with
// the pointer through the real physics, as a player would draw:
//   hint     the hint path wins;
//   scaled   the hint path shrunk to 0.9 about its centre still wins (a
//            plausible smaller answer);
//   shifted  the hint path moved 0.6 units to either side fails;
//   scribble a zig-zag over the hint points' box, across and along, fails
//            (it touches a wall or misses a point);
//   wall     a stroke that crosses a wall on the way fails.
// A level that fails a check is reported with the check's name. The imposter
// levels (assets/LevelImposter/) are checked the same way when they exist.
//
//   levelcheck [--assets DIR] [LEVEL...] [--imposter LEVEL]...
//   (default: every level, and every imposter level there is)
// Exit status 0 when every level passes, 1 otherwise, 2 on bad usage.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/trace.h"
#include "game/demo_player.h"
#include "game/scenes.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_asset.h"
#include "puzzle/level_goals/level_manager.h"
#include "services/remote_config/remote_config_control.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// How far a near miss lies beside the answer, in world units.
constexpr float kShift = 0.6f;
// A plausible smaller answer.
constexpr float kScale = 0.9f;
// The scribble: how far it strays past the points, and how far apart its
// teeth are (more than a point's reach on either side, so it can miss).
constexpr float kScribbleMargin = 0.5f;
constexpr float kScribbleStep = 0.8f;

struct Judged {
  bool judged = false;
  int passed = 0, total = 0;
  bool wall = false;
  bool win = false;
};

std::string Describe(const Judged& j) {
  if (!j.judged) return "was never judged";
  std::ostringstream s;
  s << (j.win ? "won" : "failed") << " (passed " << j.passed << " of " << j.total << (j.wall ? ", touched a wall" : "")
    << ")";
  return s.str();
}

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
      j.judged = true;
      j.passed = line.value("passed", 0);
      j.total = line.value("total", 0);
      j.wall = line.value("wall", false);
      j.win = line.value("result", "") == "win";
      judged_.push_back(j);
    });
  }
  ~Checker() {
    game::Trace::SetListener(nullptr);
    eng_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  int max_level() { return GameManager::Instance().maxLevel; }

  // Sets level n up afresh (from the imposter set when `imposter`); false
  // with a reason when nothing came on screen.
  bool SetUp(int n, bool imposter, std::string& why) {
    puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
    if (!gpm) {
      why = "the game screen did not start";
      return false;
    }
    services::RemoteConfigControl* rc = services::RemoteConfigControl::instance();
    if (!rc && imposter) {
      // Holds the switch without fetching anything (its start would open a scene).
      rc = engine::create_object("RemoteConfig")->add_component<services::RemoteConfigControl>();
      rc->set_enabled(false);
    }
    if (rc) rc->level_imposter = imposter ? n : 0;
    errors_.clear();
    UserDataManager::Instance().GetService().Level_Last_Play = n;
    gpm->SetupLevel();
    gpm->SetupUILevel();
    step(10);
    puzzle::LevelManager* lm = puzzle::LevelManager::Current();
    const std::string want = imposter ? "LevelImposter/Level" + std::to_string(n) : puzzle::LevelAssetPath(n);
    if (!lm || gpm->currentAsset() != want) {
      why = errors_.empty() ? "the level did not load" : errors_.front();
      return false;
    }
    return true;
  }

  // Plays a stroke through `path` (world points) and returns the judgement
  // of its release. With `await_win`, a win must also reach the level flow.
  Judged Play(const std::vector<glm::vec2>& path, bool await_win = false) {
    puzzle::LevelManager* lm = puzzle::LevelManager::Current();
    judged_.clear();
    for (const game::PointerFrame& f : game::PlanStroke(path, game::StyleFor(lm->typeLevel, kFrame))) {
      game::Feed(f);
      step(1);
    }
    // The release is judged in the frame after it was fed.
    for (int i = 0; i < 3 && judged_.empty(); ++i) step(1);
    Judged j = judged_.empty() ? Judged{} : judged_.front();
    if (await_win && j.win) {
      step(static_cast<int>(0.4f / kFrame));
      puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
      if (!gpm || !gpm->show_win) j.win = false;
    }
    step(2);  // the stroke's objects are gone before the next one
    return j;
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
std::optional<std::pair<std::string, glm::vec2>> WallTarget(const puzzle::LevelManager& lm,
                                                            const std::vector<glm::vec2>& hint) {
  static const char* names[4] = {"left", "right", "bottom", "top"};
  static const glm::vec2 outward[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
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

struct Box {
  glm::vec2 lo{0}, hi{0};
  glm::vec2 centre() const { return (lo + hi) * 0.5f; }
};

Box BoundsOf(const std::vector<glm::vec2>& pts) {
  Box b{pts.front(), pts.front()};
  for (glm::vec2 p : pts) {
    b.lo = glm::min(b.lo, p);
    b.hi = glm::max(b.hi, p);
  }
  return b;
}

// The unit normal of the points' main direction (their principal axis), so
// a shift along it moves the answer off itself rather than along itself.
glm::vec2 SidewaysOf(const std::vector<glm::vec2>& pts) {
  glm::vec2 mean(0);
  for (glm::vec2 p : pts) mean += p;
  mean /= static_cast<float>(pts.size());
  float sxx = 0, syy = 0, sxy = 0;
  for (glm::vec2 p : pts) {
    const glm::vec2 d = p - mean;
    sxx += d.x * d.x;
    syy += d.y * d.y;
    sxy += d.x * d.y;
  }
  const float angle = 0.5f * std::atan2(2.0f * sxy, sxx - syy);
  return {-std::sin(angle), std::cos(angle)};
}

// A zig-zag over the box grown by the margin: teeth from one side to the
// other, advancing along x (`across` false: the teeth run up and down) or
// along y (`across` true: the teeth run left and right).
std::vector<glm::vec2> Scribble(Box box, bool across) {
  box.lo -= glm::vec2(kScribbleMargin);
  box.hi += glm::vec2(kScribbleMargin);
  const int axis = across ? 1 : 0;  // the direction the scribble advances in
  const float length = box.hi[axis] - box.lo[axis];
  const int teeth = std::max(2, static_cast<int>(std::ceil(length / kScribbleStep)));
  std::vector<glm::vec2> out;
  for (int k = 0; k <= teeth; ++k) {
    glm::vec2 p;
    const float along = across ? box.hi.y - length * static_cast<float>(k) / static_cast<float>(teeth)
                               : box.lo.x + length * static_cast<float>(k) / static_cast<float>(teeth);
    const bool first_side = k % 2 == 0;
    if (across) {
      p = {first_side ? box.lo.x : box.hi.x, along};
    } else {
      p = {along, first_side ? box.hi.y : box.lo.y};
    }
    out.push_back(p);
  }
  return out;
}

struct LevelRef {
  int number = 0;
  bool imposter = false;
  std::string name() const { return (imposter ? "imposter level " : "level ") + std::to_string(number); }
  std::string asset() const {
    return imposter ? "LevelImposter/Level" + std::to_string(number) : puzzle::LevelAssetPath(number);
  }
};

// Runs every check on one level; prints one line per failed check, or one
// "ok" line. Returns whether it passed.
bool CheckLevel(Checker& checker, const LevelRef& ref) {
  std::string error;
  if (!puzzle::ReadLevelData(ref.asset(), error)) {
    std::cout << "FAIL " << ref.name() << " [file]: " << error << "\n";
    return false;
  }
  std::string why;
  if (!checker.SetUp(ref.number, ref.imposter, why)) {
    std::cout << "FAIL " << ref.name() << " [setup]: " << why << "\n";
    return false;
  }
  // A won stroke sets the level up afresh: keep nothing of the one on screen but these.
  const std::string type(puzzle::ToString(puzzle::LevelManager::Current()->typeLevel));
  const std::string head = "FAIL " + ref.name() + " (" + type + ") ";
  const std::vector<glm::vec2> hint = game::HintPath();
  if (hint.empty()) {
    std::cout << head << "[hint]: the level has no hint points\n";
    return false;
  }
  bool ok = true;
  bool won = false;  // a stroke won, so the level must be set up afresh
  auto fresh = [&]() {
    if (!won) return true;
    won = false;
    if (checker.SetUp(ref.number, ref.imposter, why)) return true;
    std::cout << "FAIL " << ref.name() << " [setup]: " << why << "\n";
    return false;
  };
  auto must_fail = [&](const char* check, const std::string& what, const std::vector<glm::vec2>& path) {
    if (!fresh()) return false;
    const Judged j = checker.Play(path);
    won = j.win;
    if (!j.judged || j.win) {
      std::cout << head << "[" << check << "]: " << what << " " << Describe(j) << "; it must fail\n";
      ok = false;
    }
    return true;
  };

  const Box box = BoundsOf(hint);
  const glm::vec2 side = SidewaysOf(hint);
  for (float sign : {1.0f, -1.0f}) {
    std::vector<glm::vec2> shifted = hint;
    for (glm::vec2& p : shifted) p += side * (kShift * sign);
    if (!must_fail("shifted", "the hint path moved sideways", shifted)) return false;
  }
  for (bool across : {true, false})
    if (!must_fail("scribble", across ? "a zig-zag across the points" : "a zig-zag up and down over the points",
                   Scribble(box, across)))
      return false;

  if (!fresh()) return false;
  if (auto wall = WallTarget(*puzzle::LevelManager::Current(), hint)) {
    std::vector<glm::vec2> crossing = {hint.front(), wall->second, wall->second, hint.front()};
    crossing.insert(crossing.end(), hint.begin() + 1, hint.end());
    const Judged j = checker.Play(crossing);
    won = j.win;
    if (j.win || !j.wall) {
      std::cout << head << "[wall]: a stroke across the " << wall->first << " wall "
                << (j.win ? "won" : "did not touch it") << "\n";
      ok = false;
    }
  } else {
    std::cout << head << "[wall]: no wall lies on the screen, so no stroke can fail\n";
    ok = false;
  }

  if (!fresh()) return false;
  std::vector<glm::vec2> scaled = hint;
  for (glm::vec2& p : scaled) p = box.centre() + (p - box.centre()) * kScale;
  Judged j = checker.Play(scaled);
  won = j.win;
  if (!j.win) {
    std::cout << head << "[scaled]: the hint path at 0.9 of its size " << Describe(j) << "; it must win\n";
    ok = false;
  }

  if (!fresh()) return false;
  j = checker.Play(hint, true);
  won = j.win;
  if (!j.win) {
    std::cout << head << "[hint]: its hint path " << Describe(j) << "; it must win\n";
    ok = false;
  }
  if (ok)
    std::cout << "ok   " << ref.name() << " (" << type << ", " << hint.size()
              << " points): hint and scaled paths win; shifted, scribbled and walled strokes fail\n";
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path assets = INKRIDE_ASSET_DIR;
  std::vector<LevelRef> only;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool imposter = false;
    if (a == "--assets" && i + 1 < argc) {
      assets = argv[++i];
      continue;
    }
    if (a == "--help" || a == "-h") {
      std::cout << "usage: levelcheck [--assets DIR] [LEVEL...] [--imposter LEVEL]...\n";
      return 0;
    }
    if (a == "--imposter" && i + 1 < argc) {
      a = argv[++i];
      imposter = true;
    } else if (!a.empty() && a[0] == '-' && a.size() > 1 && !std::isdigit(static_cast<unsigned char>(a[1]))) {
      std::cerr << "levelcheck: unknown option or missing value: " << a << " (levelcheck --help shows the usage)\n";
      return 2;
    }
    try {
      size_t used = 0;
      const int n = std::stoi(a, &used);
      if (used != a.size() || n < 1) throw std::invalid_argument(a);
      only.push_back({n, imposter});
    } catch (...) {
      std::cerr << "levelcheck: not a level number: " << a << "\n";
      return 2;
    }
  }

  Checker checker(assets);
  const int max_level = checker.max_level();
  if (max_level <= 0) {
    std::cerr << "levelcheck: no level assets under " << (assets / "GPlayLevel").string() << "\n";
    return 1;
  }
  // Every number up to the last level is checked: a missing file in between
  // fails as "not found". The imposter set is checked when all levels are.
  std::vector<LevelRef> levels;
  if (only.empty()) {
    for (int n = 1; n <= max_level; ++n) levels.push_back({n, false});
    for (int n = 1; fs::exists(assets / "LevelImposter" / ("Level" + std::to_string(n) + ".json")); ++n)
      levels.push_back({n, true});
  } else {
    levels = only;
  }

  int failures = 0;
  for (const LevelRef& ref : levels)
    if (!CheckLevel(checker, ref)) ++failures;
  std::cout << (failures == 0 ? "all " : "") << levels.size() - static_cast<size_t>(failures) << " of "
            << levels.size() << " levels pass\n";
  return failures == 0 ? 0 : 1;
}
