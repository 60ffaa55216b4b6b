// Recorded sessions on the game screen: a replay of a timed stroke solves a
// level and quits a second after its last event; the recorder writes what the
// input saw; bad session files are refused with the entry at fault.
#include <gtest/gtest.h>

#include <fstream>

#include "game/replay.h"
#include "tests/puzzle/puzzle_fixture.h"

using namespace puzzletest;

namespace {

// Exercises session files from both ends: a planned stroke is written out, read back and replayed,
// live input is recorded and parsed, and hand-written texts go straight to the reader. Files go
// into the test's data directory, and the tests look at parsed events or at what the game did, not
// at the raw text.
class SessionTest : public GamePlayTest {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = data_dir() / name;
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // closed before a reader gets the path.
    std::ofstream(p) << text;
    return p;
  }
};

TEST_F(SessionTest, ReplayOfAStrokeSolvesTheLevelAndQuitsASecondAfterItsLastEvent) {
  StartGame();
  // The hint path as timed events, starting half a second in.
  std::vector<game::InputEvent> timed;
  double t = 0.5;
  for (const game::PointerFrame& f : game::PlanStroke(game::HintPath(), game::StyleFor(puzzle::TypeLevel::Draw, kFrame))) {
    // The clock moves on before holds are skipped, so a pause leaves no event but still shows as a
    // gap between its neighbours' times.
    t += kFrame;
    if (f.kind == game::PointerFrame::Hold) continue;
    const auto kind = f.kind == game::PointerFrame::Down ? game::InputEvent::Down
                      : f.kind == game::PointerFrame::Up ? game::InputEvent::Up
                                                         : game::InputEvent::Move;
    timed.push_back({t, kind, f.pos, {}});
  }
  std::string error;
  const auto path = data_dir() / "session.json";
  // The replay below runs on what was parsed back from disk, so an event lost in writing or
  // reading shows up before any frame is played.
  ASSERT_TRUE(game::WriteSession(path, timed, error)) << error;
  auto session = game::ReadSession(path, error);
  ASSERT_TRUE(session) << error;
  ASSERT_EQ(session->size(), timed.size());

  engine::GameObject* g = engine::create_object("ReplayPlayer");
  g->add_component<game::ReplayPlayer>()->events = *session;
  double quit_at = -1;
  // At most 600 frames, 10 s of game time; quit_at stays -1 if no quit is ever requested.
  for (int i = 0; i < 600 && quit_at < 0; ++i) {
    step(1, kFrame);
    if (eng().app().quit_requested()) quit_at = eng().time().unscaled_time();
  }
  EXPECT_EQ(events("level_won").size(), 1u);
  ASSERT_GT(quit_at, 0);
  // A quit is only noticed after a whole frame, hence one frame of slack plus a millisecond for
  // rounding.
  EXPECT_NEAR(quit_at, session->back().t + 1.0, kFrame + 1e-3);
}

TEST_F(SessionTest, RecorderWritesPointerAndKeyEventsItSaw) {
  StartGame();
  engine::GameObject* g = engine::create_object("InputRecorder");
  auto* rec = g->add_component<game::InputRecorder>();
  rec->file = data_dir() / "recorded.json";
  step(1, kFrame);
  drag({{100, 500}, {120, 520}, {140, 540}});
  press_key("escape");
  // The file is read back while the recorder still exists, so its events have to be written out
  // first.
  rec->Flush();
  std::string error;
  auto session = game::ReadSession(rec->file, error);
  ASSERT_TRUE(session) << error;
  std::vector<game::InputEvent::Kind> kinds;
  for (auto& e : *session) kinds.push_back(e.type);
  using K = game::InputEvent;
  // Three drag points make one Down, two Moves and one Up; the key press adds its own pair.
  EXPECT_EQ(kinds, (std::vector<K::Kind>{K::Down, K::Move, K::Move, K::Up, K::Key, K::KeyUp}));
  EXPECT_EQ((*session)[0].pos, glm::vec2(100, 500));
  EXPECT_EQ((*session)[2].pos, glm::vec2(140, 540));
  EXPECT_EQ((*session)[4].key, "escape");
  EXPECT_EQ((*session)[5].key, "escape") << "the release is kept too";
  // Equal times are allowed, only a step backwards fails.
  for (size_t i = 1; i < session->size(); ++i) EXPECT_GE((*session)[i].t, (*session)[i - 1].t);
}

TEST_F(SessionTest, BadSessionFilesNameTheEntryAtFault) {
  struct Case {
    const char* text;
    const char* expect;
  };
  // Entries are counted from zero, so "event 1" is the second one, which has no time. The day
  // limit is exclusive: 86400 itself is refused.
  const Case cases[] = {
      {"{\"t\": 1}", "expected a list"},
      {"[{\"t\": 1, \"type\": \"down\", \"x\": 1, \"y\": 2}, {\"type\": \"up\"}]", "event 1"},
      {"[{\"t\": 1, \"type\": \"swipe\", \"x\": 1, \"y\": 2}]", "unknown type"},
      {"[{\"t\": 1, \"type\": \"key\"}]", "needs \"key\""},
      {"[{\"t\": 1, \"type\": \"move\", \"x\": \"left\", \"y\": 2}]", "\"x\" and \"y\""},
      {"[{\"t\": 1,", "does not parse"},
      // A time no run reaches would hold the replay open for ever.
      {"[{\"t\": 1e308, \"type\": \"key\", \"key\": \"up\"}]", "under a day"},
      {"[{\"t\": 86400, \"type\": \"key\", \"key\": \"up\"}]", "under a day"},
      {"[{\"t\": -1, \"type\": \"key\", \"key\": \"up\"}]", "under a day"},
  };
  // Numbers the files bad0.json to bad8.json, one for each case.
  int i = 0;
  for (const Case& c : cases) {
    // Fresh for each case, so a message left by an earlier one cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(game::ReadSession(Write("bad" + std::to_string(i++) + ".json", c.text), error)) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  std::string error;
  auto ok = game::ReadSession(Write("ok.json", "[{\"t\": 2, \"type\": \"up\", \"x\": 1, \"y\": 1},"
                                               " {\"t\": 1, \"type\": \"down\", \"x\": 1, \"y\": 1}]"),
                              error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ((*ok)[0].type, game::InputEvent::Down);  // sorted by time
}

}  // namespace
