// A recorded session replays to the same ride: presses and releases of keys
// are recorded with their times and held on replay until their release, so a
// 20 s ride on the test track gives the same trace lines both times, holds
// and one-frame taps included (frames at 60 a second, physics at 50: some
// frames have no physics step).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/trace.h"
#include "game/bike_track_scene.h"
#include "game/replay.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 20 * 60;

class RecordReplayTest : public testsupport::EngineTest {
 protected:
  // The ride's trace lines of one run, without the frame counter.
  std::vector<std::string> ride(const std::function<void(int frame)>& before_frame) {
    std::vector<std::string> lines;
    eng().settings().set("ride.trace", true);
    engine::Trace::SetListener([&](const nlohmann::json& line) {
      if (line.value("event", "") == "ride") lines.push_back(line.dump());
    });
    game::BuildBikeTrackScene(eng());
    for (int f = 0; f < kFrames; ++f) {
      before_frame(f);
      step(1, kFrame);
    }
    engine::Trace::SetListener({});
    return lines;
  }
};

TEST_F(RecordReplayTest, ARecordedRideReplaysToTheSameTraceLines) {
  const std::filesystem::path file = data_dir() / "ride.json";
  engine::GameObject* g = engine::create_object("InputRecorder");
  auto* rec = g->add_component<game::InputRecorder>();
  rec->file = file;
  std::string error;
  ASSERT_TRUE(rec->Open(error)) << error;
  // A player: Up held 6 s, Right held a second, a one-frame tap of Space,
  // Down held to brake, Up again.
  const auto player = [&](int f) {
    engine::Input& in = eng().input();
    const auto at = [&](double s) { return f == static_cast<int>(s * 60); };
    if (at(0.5)) in.feed_key("up", true);
    if (at(6.5)) in.feed_key("up", false);
    if (at(3.0)) in.feed_key("right", true);
    if (at(4.0)) in.feed_key("right", false);
    if (at(5.0)) in.feed_key("space", true);
    if (f == 5 * 60 + 1) in.feed_key("space", false);
    if (at(9.0)) in.feed_key("down", true);
    if (at(11.0)) in.feed_key("down", false);
    if (at(12.0)) in.feed_key("up", true);
    if (at(19.0)) in.feed_key("up", false);
  };
  const std::vector<std::string> recorded = ride(player);
  ASSERT_GT(recorded.size(), 900u);
  float most = 0;
  for (const std::string& l : recorded) most = std::max(most, nlohmann::json::parse(l)["momentum"].get<float>());
  EXPECT_GT(most, 3.0f) << "the held key pedalled";
  rec->Flush();

  std::optional<std::vector<game::InputEvent>> session = game::ReadSession(file, error);
  ASSERT_TRUE(session) << error;
  int presses = 0, releases = 0;
  for (const game::InputEvent& e : *session) {
    presses += e.type == game::InputEvent::Key;
    releases += e.type == game::InputEvent::KeyUp;
  }
  EXPECT_EQ(presses, 5);
  EXPECT_EQ(releases, 5) << "every release is kept";

  restart();
  engine::GameObject* r = engine::create_object("ReplayPlayer");
  r->add_component<game::ReplayPlayer>()->events = *session;
  const std::vector<std::string> replayed = ride([](int) {});
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i)
    ASSERT_EQ(replayed[i], recorded[i]) << "ride step " << i << " differs";
}

}  // namespace
