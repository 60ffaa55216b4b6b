// levelcheck: proves every puzzle level fair, not only solvable. Each level
// asset is read (a missing file, a missing field, a wrong type, a number out
// of range or a file that does not parse is reported with its path and the
// field), set up in a headless engine on the real game screen, and played with
// the pointer through the real physics, as a player would draw. Strokes that
// must win: the hint path (reaching the level flow), the path scaled to 0.9
// and 1.1 about its centre, shifted 0.1 in eight directions, flicked in
// 0.12 s, drawn slowly over 3 s and drawn backwards. Strokes that must fail:
// dense zig-zags (rows 0.25 to 0.5 apart, across and up and down) over the
// points' box and just inside the walls, spirals over the points, a tap, a
// circle round the whole board, the path moved well off to either side, a
// stroke out across a wall, and in a delete level rubbing the whole picture.
// Every level gets one line naming each check and its result; a level where
// any check goes wrong also gets one FAIL line per check.
//
//   levelcheck [--assets DIR] [LEVEL...] [--imposter LEVEL]...
//   (default: every level, and every imposter level there is)
// Exit status 0 when every level passes, 1 otherwise, 2 on bad usage.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iomanip>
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
// How far a fair answer may be moved or resized.
constexpr float kNudge = 0.1f;
constexpr float kSmaller = 0.9f, kLarger = 1.1f;
// How long a quick and a slow stroke along the answer take.
constexpr float kFlickSeconds = 0.12f, kSlowSeconds = 3.0f;
// A player's speed along the answer, and a scribbler's.
constexpr float kDrawSpeed = 2.4f, kScribbleSpeed = 6.0f;
// Rows of the dense zig-zags, world units apart.
constexpr float kRows[] = {0.25f, 0.33f, 0.4f, 0.5f};
// The zig-zag over the points reaches this far past them, so rows cross the
// points' box even where it has no height (a straight stick).
constexpr float kBoxMargin = 0.25f;
// How far inside the walls' inner faces the wall zig-zag stays (beyond the
// stroke's own reach), and inside the screen's edges.
constexpr float kInsideWalls = 0.1f, kInsideScreen = 0.15f;
// Turns of the spirals over the points, world units apart.
constexpr float kSpiralTurns[] = {0.3f, 0.5f};
// Pointer samples a frame in timed strokes: a touch screen reports at 240 Hz.
constexpr int kSamplesPerFrame = 4;

struct Judged {
  bool judged = false;
  int passed = 0, total = 0;
  bool wall = false;
  bool win = false;
  std::string shape;  // the shape rule's verdict
  double ink = 0;     // world units of stroke
};

std::string Describe(const Judged& j) {
  if (!j.judged) return "was never judged";
  std::ostringstream s;
  s << (j.win ? "won" : "failed") << " (passed " << j.passed << " of " << j.total << (j.wall ? ", touched a wall" : "")
    << (j.shape.empty() || j.shape == "fits" ? "" : ", " + j.shape) << ", ink " << std::setprecision(3) << j.ink << ")";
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
    progress::UserDataManager::Instance().GetService().StarRateGame = 5;
    game::Trace::SetListener([this](const nlohmann::json& line) {
      if (line.value("event", "") != "stroke_judged") return;
      Judged j;
      j.judged = true;
      j.passed = line.value("passed", 0);
      j.total = line.value("total", 0);
      j.wall = line.value("wall", false);
      j.win = line.value("result", "") == "win";
      j.shape = line.value("shape", "");
      j.ink = line.value("ink", 0.0);
      judged_.push_back(j);
    });
  }
  ~Checker() {
    game::Trace::SetListener(nullptr);
    eng_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  int max_level() { return progress::GameManager::Instance().maxLevel; }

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
    progress::UserDataManager::Instance().GetService().Level_Last_Play = n;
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
  // Moves come `per_frame` to a frame (Down, Up and Hold one each).
  Judged Play(const std::vector<game::PointerFrame>& frames, bool await_win = false, int per_frame = 1) {
    judged_.clear();
    for (size_t i = 0; i < frames.size();) {
      game::Feed(frames[i]);
      int fed = 1;
      if (frames[i].kind == game::PointerFrame::Move || frames[i].kind == game::PointerFrame::Hold)
        while (fed < per_frame && i + 1 < frames.size() && frames[i + 1].kind == frames[i].kind) {
          game::Feed(frames[++i]);
          ++fed;
        }
      ++i;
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

struct Box {
  glm::vec2 lo{0}, hi{0};
  glm::vec2 centre() const { return (lo + hi) * 0.5f; }
  Box grown(float by) const { return {lo - glm::vec2(by), hi + glm::vec2(by)}; }
  Box clipped(const Box& to) const { return {glm::max(lo, to.lo), glm::min(hi, to.hi)}; }
};

Box BoundsOf(const std::vector<glm::vec2>& pts) {
  Box b{pts.front(), pts.front()};
  for (glm::vec2 p : pts) {
    b.lo = glm::min(b.lo, p);
    b.hi = glm::max(b.hi, p);
  }
  return b;
}

// The board card the player draws on (the screen when it is missing).
Box BoardBox();

// The world the screen shows.
Box ScreenBox() {
  const engine::Input& in = engine::input();
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return {{-2.8f, -5.0f}, {2.8f, 5.0f}};
  const glm::vec3 a = cam->screen_to_world_point({0, 0, 0});
  const glm::vec3 b = cam->screen_to_world_point({static_cast<float>(in.screen_width()), static_cast<float>(in.screen_height()), 0});
  return {glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b))};
}

Box BoardBox() {
  engine::GameObject* board = engine::find("Board");
  const auto* sprite = board ? board->get_component<engine::SpriteRenderer>() : nullptr;
  if (!sprite) return ScreenBox();
  const glm::vec2 half = sprite->size * glm::abs(glm::vec2(board->transform().lossy_scale())) * 0.5f;
  const glm::vec2 at(board->transform().position());
  return Box{at - half, at + half}.clipped(ScreenBox());
}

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

// The box between the walls' inner faces, `inset` inside them.
Box InsideWalls(const puzzle::LevelManager& lm, float inset) {
  Box b{{-1e3f, -1e3f}, {1e3f, 1e3f}};
  if (lm.listWall.size() < 4) return b;
  auto face = [&](int i, int axis, float side) {
    engine::GameObject* w = lm.listWall[static_cast<size_t>(i)].get();
    const auto* box = w ? w->get_component<engine::BoxCollider2D>() : nullptr;
    if (!box) return side * 1e3f;
    const float half = box->size[axis] * std::abs(w->transform().lossy_scale()[axis]) * 0.5f;
    return w->transform().position()[axis] - side * half;
  };
  b.lo.x = face(0, 0, -1.0f) + inset;
  b.hi.x = face(1, 0, 1.0f) - inset;
  b.lo.y = face(2, 1, -1.0f) + inset;
  b.hi.y = face(3, 1, 1.0f) - inset;
  return b;
}

// World bounds of a level's pictures (what stays and what goes).
std::optional<Box> PictureBox(const puzzle::LevelData& d, const puzzle::LevelManager& lm) {
  std::optional<Box> b;
  auto add = [&](glm::vec2 p) {
    if (!b) b = Box{p, p};
    b->lo = glm::min(b->lo, p);
    b->hi = glm::max(b->hi, p);
  };
  for (const auto* pic : {&d.first, &d.success})
    for (const engine::VectorShape& s : *pic) {
      if (s.kind == engine::VectorShape::Circle && !s.points.empty()) {
        add(s.points[0] - glm::vec2(s.radius));
        add(s.points[0] + glm::vec2(s.radius));
      } else {
        for (glm::vec2 p : s.points) add(p);
      }
    }
  if (!b) return b;
  const glm::vec2 at(lm.transform().position());
  const glm::vec2 scale(lm.transform().lossy_scale());
  return Box{at + b->lo * scale, at + b->hi * scale};
}

// A dense zig-zag over the box: rows `gap` apart from one side to the other,
// joined at their ends; `across` rows run left and right, otherwise up and down.
std::vector<glm::vec2> ZigZag(const Box& box, float gap, bool across) {
  const int along = across ? 1 : 0, side = 1 - along;
  const float span = box.hi[along] - box.lo[along];
  const int rows = std::max(1, static_cast<int>(std::floor(span / gap + 1e-4f))) + 1;
  std::vector<glm::vec2> out;
  for (int k = 0; k < rows; ++k) {
    const float at = std::min(box.hi[along], box.lo[along] + gap * static_cast<float>(k));
    glm::vec2 a, b;
    a[along] = b[along] = at;
    a[side] = k % 2 ? box.hi[side] : box.lo[side];
    b[side] = k % 2 ? box.lo[side] : box.hi[side];
    out.push_back(a);
    out.push_back(b);
  }
  return out;
}

// A spiral from the centre out to `radius`, turns `turn` apart.
std::vector<glm::vec2> Spiral(glm::vec2 centre, float radius, float turn) {
  std::vector<glm::vec2> out;
  for (float r = 0.02f, a = 0; r <= radius;) {
    out.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
    const float da = std::min(0.3f, 0.08f / std::max(r, 0.05f));
    a += da;
    r += turn * da / (2.0f * static_cast<float>(M_PI));
  }
  return out;
}

// An ellipse through the points (closed).
std::vector<glm::vec2> Ellipse(glm::vec2 centre, glm::vec2 radii) {
  std::vector<glm::vec2> out;
  for (int i = 0; i <= 96; ++i) {
    const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / 96.0f;
    out.push_back(centre + radii * glm::vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

// Pointer samples of a stroke through `path` at an even speed taking
// `seconds`, as a touch screen reports them (kSamplesPerFrame to a frame),
// then held `settle` seconds before the release.
std::vector<game::PointerFrame> Timed(const std::vector<glm::vec2>& path, float seconds, float settle = 0.0f) {
  std::vector<game::PointerFrame> out;
  out.push_back({game::PointerFrame::Down, game::WorldToScreen(path.front())});
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
  const int n = std::max(1, static_cast<int>(std::ceil(seconds / kFrame))) * kSamplesPerFrame;
  size_t seg = 1;
  float done = 0;  // length of the segments before `seg`
  for (int k = 1; k <= n; ++k) {
    const float want = total * static_cast<float>(k) / static_cast<float>(n);
    while (seg + 1 < path.size() && done + glm::distance(path[seg - 1], path[seg]) < want) {
      done += glm::distance(path[seg - 1], path[seg]);
      ++seg;
    }
    glm::vec2 p = path.back();
    if (path.size() > 1) {
      const float len = glm::distance(path[seg - 1], path[seg]);
      p = len > 0 ? path[seg - 1] + (path[seg] - path[seg - 1]) * std::min(1.0f, (want - done) / len) : path[seg];
    }
    out.push_back({game::PointerFrame::Move, game::WorldToScreen(p)});
  }
  for (int k = 0; k < static_cast<int>(std::ceil(settle / kFrame)) * kSamplesPerFrame; ++k)
    out.push_back({game::PointerFrame::Hold, game::WorldToScreen(path.back())});
  out.push_back({game::PointerFrame::Up, game::WorldToScreen(path.back())});
  return out;
}

float LengthOf(const std::vector<glm::vec2>& path) {
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += glm::distance(path[i - 1], path[i]);
  return total;
}

std::vector<game::PointerFrame> AtSpeed(const std::vector<glm::vec2>& path, float speed) {
  return Timed(path, std::max(kFrame, LengthOf(path) / speed));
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

std::string Num(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

struct LevelRef {
  int number = 0;
  bool imposter = false;
  std::string name() const { return (imposter ? "imposter level " : "level ") + std::to_string(number); }
  std::string asset() const {
    return imposter ? "LevelImposter/Level" + std::to_string(number) : puzzle::LevelAssetPath(number);
  }
};

// One stroke of the proof: its name, whether it must win, and its frames.
struct Check {
  std::string name;
  bool must_win = false;
  std::vector<game::PointerFrame> frames;
  bool wall = false;   // must fail by touching a wall
  bool to_flow = false;  // a win must also reach the level flow
  int per_frame = kSamplesPerFrame;
};

// Runs every check on one level; prints one line naming each check and its
// result, and a FAIL line for each check that went wrong. Returns whether
// every check passed.
bool CheckLevel(Checker& checker, const LevelRef& ref) {
  std::string error;
  const std::optional<puzzle::LevelData> data = puzzle::ReadLevelData(ref.asset(), error);
  if (!data) {
    std::cout << "FAIL " << ref.name() << " [file]: " << error << "\n";
    return false;
  }
  std::string why;
  if (!checker.SetUp(ref.number, ref.imposter, why)) {
    std::cout << "FAIL " << ref.name() << " [setup]: " << why << "\n";
    return false;
  }
  // A won stroke sets the level up afresh: keep nothing of the one on screen but these.
  const puzzle::LevelManager& lm = *puzzle::LevelManager::Current();
  const bool del = lm.typeLevel == puzzle::TypeLevel::Delete;
  const std::string type(puzzle::ToString(lm.typeLevel));
  const std::string head = "FAIL " + ref.name() + " (" + type + ") ";
  const std::vector<glm::vec2> hint = game::HintPath();
  if (hint.empty()) {
    std::cout << head << "[hint]: the level has no hint points\n";
    return false;
  }
  // How far the stroke reaches past the finger.
  const float reach = del ? 0.3f * std::abs(lm.transform().lossy_scale().x) : 0.0f;

  std::vector<Check> checks;
  auto win = [&](std::string name, std::vector<game::PointerFrame> frames, bool to_flow = false) {
    checks.push_back({std::move(name), true, std::move(frames), false, to_flow, to_flow ? 1 : kSamplesPerFrame});
  };
  auto fail = [&](std::string name, std::vector<game::PointerFrame> frames, bool wall = false) {
    checks.push_back({std::move(name), false, std::move(frames), wall});
  };

  const Box box = BoundsOf(hint);
  // The shape the picture asks for (the level's answer path), which the hint points lie on.
  const std::vector<glm::vec2> answer = lm.Answer();
  const Box answer_box = BoundsOf(answer);
  auto moved = [&](glm::vec2 by, float scale) {
    std::vector<glm::vec2> out = answer;
    for (glm::vec2& p : out) p = answer_box.centre() + (p - answer_box.centre()) * scale + by;
    return out;
  };
  // Must win.
  win("hint", game::PlanStroke(hint, game::StyleFor(lm.typeLevel, kFrame)), true);
  win("answer", AtSpeed(answer, kDrawSpeed));
  for (float scale : {kSmaller, kLarger}) win("scaled_" + Num(scale), AtSpeed(moved({0, 0}, scale), kDrawSpeed));
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * static_cast<float>(M_PI) / 4.0f;
    static const char* dirs[8] = {"e", "ne", "n", "nw", "w", "sw", "s", "se"};
    win(std::string("shifted_") + dirs[k], AtSpeed(moved(kNudge * glm::vec2(std::cos(a), std::sin(a)), 1.0f), kDrawSpeed));
  }
  win("flick", Timed(answer, kFlickSeconds));
  win("slow", Timed(answer, kSlowSeconds));
  win("reversed", AtSpeed(std::vector<glm::vec2>(answer.rbegin(), answer.rend()), kDrawSpeed));

  // Must fail.
  const glm::vec2 side = SidewaysOf(hint);
  for (float sign : {1.0f, -1.0f}) {
    std::vector<glm::vec2> off = hint;
    for (glm::vec2& p : off) p += side * (kShift * sign);
    fail(sign > 0 ? "beside_left" : "beside_right", AtSpeed(off, kDrawSpeed));
  }
  const Box screen = BoardBox().grown(-kInsideScreen);
  const Box over = box.grown(kBoxMargin).clipped(screen);
  const Box walls = InsideWalls(lm, kInsideWalls + reach).clipped(screen);
  for (float gap : kRows)
    for (bool across : {true, false}) {
      const std::string rows = "_" + Num(gap) + (across ? "_across" : "_updown");
      fail("zigzag_points" + rows, AtSpeed(ZigZag(over, gap, across), kScribbleSpeed));
      fail("zigzag_walls" + rows, AtSpeed(ZigZag(walls, gap, across), kScribbleSpeed));
    }
  const float spiral = glm::distance(box.lo, box.hi) * 0.5f + kBoxMargin;
  for (float turn : kSpiralTurns) fail("spiral_" + Num(turn), AtSpeed(Spiral(box.centre(), spiral, turn), kScribbleSpeed));
  glm::vec2 centroid(0);
  for (glm::vec2 p : hint) centroid += p;
  centroid /= static_cast<float>(hint.size());
  fail("tap", {{game::PointerFrame::Down, game::WorldToScreen(centroid)}, {game::PointerFrame::Up, game::WorldToScreen(centroid)}});
  fail("circle_board", AtSpeed(Ellipse(screen.centre(), (screen.hi - screen.lo) * 0.5f), kScribbleSpeed));
  if (del)
    if (std::optional<Box> pic = PictureBox(*data, lm))
      for (float gap : {kRows[0], kRows[3]})
        for (bool across : {true, false})
          fail("rub_picture_" + Num(gap) + (across ? "_across" : "_updown"),
               AtSpeed(ZigZag(pic->clipped(screen), gap, across), kScribbleSpeed));
  if (auto target = WallTarget(lm, hint)) {
    std::vector<glm::vec2> crossing = {hint.front(), target->second, target->second, hint.front()};
    crossing.insert(crossing.end(), hint.begin() + 1, hint.end());
    fail("wall_" + target->first, AtSpeed(crossing, kDrawSpeed), true);
  } else {
    std::cout << head << "[wall]: no wall lies on the screen, so no stroke can fail\n";
    return false;
  }

  bool ok = true;
  bool won = false;  // a stroke won, so the level must be set up afresh
  std::ostringstream line;
  line << ref.name() << " (" << type << ", " << hint.size() << " points):";
  for (const Check& c : checks) {
    if (won) {
      won = false;
      if (!checker.SetUp(ref.number, ref.imposter, why)) {
        std::cout << "FAIL " << ref.name() << " [setup]: " << why << "\n";
        return false;
      }
    }
    Judged j = checker.Play(c.frames, c.to_flow, c.per_frame);
    won = j.win;
    const bool good = j.judged && (c.must_win ? j.win : !j.win && (!c.wall || j.wall));
    line << " " << c.name << "=" << (!j.judged ? "unjudged" : j.win ? "won" : "failed");
    if (!good) {
      ok = false;
      std::cout << head << "[" << c.name << "]: " << Describe(j) << "; it must "
                << (c.must_win ? "win" : c.wall ? "fail on the wall" : "fail") << "\n";
    }
  }
  std::cout << (ok ? "ok   " : "bad  ") << line.str() << "\n";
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
