// Preferences, settings, resources, input edges and the math conventions.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/math.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Exercises the engine's smaller services through a fixture that can tear the engine down and
// build it again over the same data folder. The preference tests use this to show what really
// reached the disk. The settings tests change fixture fields first and then rebuild, because the
// input files are written while an engine is being built. Input and audio tests feed in state and
// then step frames, since the results show only after a step. The math and random tests need no
// engine.
class ServicesTest : public testsupport::EngineTest {};

TEST_F(ServicesTest, PrefsSurviveARestartAndKeepTheirTypes) {
  eng().prefs().set_int("Level", 7);
  eng().prefs().set_float("Volume", 0.25f);
  // Quotes, a semicolon and SQL text must come back unchanged, which shows that the value is
  // stored as data and not run as part of a statement.
  eng().prefs().set_string("Name", "it's \"quoted\"; DROP TABLE prefs");
  restart();
  Prefs& p = eng().prefs();
  EXPECT_EQ(p.get_int("Level"), 7);
  EXPECT_FLOAT_EQ(p.get_float("Volume"), 0.25f);
  EXPECT_EQ(p.get_string("Name"), "it's \"quoted\"; DROP TABLE prefs");
  EXPECT_EQ(p.get_int("Name", -1), -1) << "a read of the wrong type gives the default";
  EXPECT_EQ(p.get_int("Missing", 3), 3);
  // The delete has to reach the store as well: after the next restart Level is gone, while Volume
  // is still there.
  p.delete_key("Level");
  restart();
  EXPECT_FALSE(eng().prefs().has_key("Level"));
  EXPECT_TRUE(eng().prefs().has_key("Volume"));
}

TEST_F(ServicesTest, DamagedPrefsFileIsMovedAsideAndAFreshStoreIsUsed) {
  eng().prefs().set_int("Level", 7);
  // The engine goes down first, so the file is not overwritten beneath a store that is still in
  // use.
  destroy_engine();
  const fs::path file = data_dir() / "prefs.db";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "this is not an sqlite database, just junk bytes ............................";
  }
  // Leaves the main file as the damaged part, with no old write-ahead log beside it. If there is
  // no such log, remove just returns false.
  fs::remove(data_dir() / "prefs.db-wal");
  make_engine();
  EXPECT_EQ(count_logged("Preferences file", LogLevel::Error), 1);
  EXPECT_FALSE(eng().prefs().has_key("Level"));
  const fs::path aside = eng().prefs().moved_aside();
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(fs::exists(aside)) << "the damaged file is kept";
  std::ifstream kept(aside);
  std::string first;
  // Extraction stops at the first space, so one word is enough to recognise the junk text.
  kept >> first;
  EXPECT_EQ(first, "this");
  eng().prefs().set_int("Fresh", 1);
  restart();
  EXPECT_EQ(eng().prefs().get_int("Fresh"), 1);
}

// A damaged store with its journal beside it: when the store cannot be moved
// aside the log says so (never "moved to") and the files stay as they were;
// when it can, the journal goes with it and a fresh store opens.
TEST_F(ServicesTest, DamagedPrefsFileThatCannotBeMovedIsReportedAndKeptWithItsJournal) {
  // A folder of its own can be wiped for each case without touching the prefs.db that the
  // fixture's engine uses one level up.
  const fs::path file = data_dir() / "damaged" / "prefs.db";
  const auto write_damaged = [&] {
    fs::create_directories(file.parent_path());
    // Each file holds its own suffix, so the reads below can tell the store ("junk ") from its log
    // ("junk -wal").
    for (const char* suffix : {"", "-wal", "-shm"}) std::ofstream(file.string() + suffix) << "junk " << suffix;
  };
  // Reading a whole line keeps the trailing space in "junk ", which a >> read would drop. A file
  // that is not there reads as empty and fails the comparison.
  const auto read = [](const fs::path& p) {
    std::ifstream in(p);
    std::string text;
    std::getline(in, text);
    return text;
  };
  struct Case {
    const char* name;
    // Takes the place of the file rename and reports failure through the error code. The last case
    // leaves it empty and still expects the files to move, so an empty function means the ordinary
    // rename.
    Prefs::RenameFn rename;
    bool moves;
  };
  const Case cases[] = {
      {"rename refused",
       [](const fs::path&, const fs::path&, std::error_code& ec) { ec = std::make_error_code(std::errc::permission_denied); },
       false},
      {"journal refused",
       [](const fs::path& from, const fs::path& to, std::error_code& ec) {
         // Fails for the log alone, so the store moves and its journal stays behind.
         if (from.string().ends_with("-wal")) ec = std::make_error_code(std::errc::permission_denied);
         else fs::rename(from, to, ec);
       },
       true},
      {"all moved", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file.parent_path());
    write_damaged();
    // Emptied for each case, so the count of 1 and the last line read below belong to this Prefs
    // object.
    clear_logs();
    Prefs p(file, c.rename);
    ASSERT_EQ(count_logged("Preferences file", LogLevel::Error), 1);
    const std::string line = logs.back().text;
    if (!c.moves) {
      EXPECT_NE(line.find("could not be moved aside"), std::string::npos) << line;
      EXPECT_EQ(line.find("moved to"), std::string::npos) << line;
      EXPECT_TRUE(p.moved_aside().empty());
      EXPECT_EQ(read(file), "junk ") << "kept as it was";
      EXPECT_EQ(read(file.string() + "-wal"), "junk -wal") << "its journal too";
      EXPECT_TRUE(fs::exists(file.string() + "-shm"));
    } else {
      ASSERT_FALSE(p.moved_aside().empty());
      EXPECT_NE(line.find("moved to " + p.moved_aside().string()), std::string::npos) << line;
      EXPECT_EQ(read(p.moved_aside()), "junk ");
      if (std::string(c.name) == "journal refused") {
        EXPECT_NE(line.find("could not be moved with it"), std::string::npos) << line;
        EXPECT_EQ(read(file.string() + "-wal"), "junk -wal") << "the journal is kept where it was";
        // The empty path shows that no store was opened on disk. A new prefs.db beside the old
        // -wal would be paired with a journal that is not its own.
        EXPECT_TRUE(p.file().empty()) << "no fresh store beside a stray journal";
      } else {
        EXPECT_EQ(read(p.moved_aside().string() + "-wal"), "junk -wal") << "the journal goes with it";
        EXPECT_EQ(p.file(), file) << "a fresh store";
      }
    }
    // Runs for every case, including the one whose file path is empty, so reads and writes must
    // work without a store on disk.
    p.set_int("x", 1);
    EXPECT_EQ(p.get_int("x"), 1) << "the run keeps its preferences either way";
  }
}

class SettingsTest : public testsupport::EngineTest {
 protected:
  // Both files are written through temporary streams, which close at the end of their statement,
  // so the text is complete before the engine reads it.
  void configure(EngineConfig& cfg) override {
    cfg.asset_dir = assets_.path();
    fs::create_directories(assets_.path() / "config");
    std::ofstream(assets_.path() / "config" / "settings.json") << R"({
      "ads.fill_rate": {"default": 0.9, "doc": "share of loads that fill"},
      "ads.latency_ms": {"default": 800, "doc": "load time"},
      "net.timeout_seconds": {"default": 10, "doc": "longest wait, in seconds"},
      "store.url": {"default": "https://example.invalid/app", "doc": "store page"}
    })";
    std::ofstream(cfg.data_dir / "settings.json") << user_text;
    cfg.setting_overrides = cli;
  }
  testsupport::TempDir assets_;
  // An empty JSON object is valid and overrides nothing, so a test that leaves it alone gets the
  // defaults.
  std::string user_text = "{}";
  std::vector<std::pair<std::string, std::string>> cli;
};

TEST_F(SettingsTest, LayersOverrideDefaultsAndBadValuesNameFileAndKey) {
  user_text = R"({"ads.latency_ms": "fast", "ads.fill_rate": 0.5})";
  // The fill rate is now set in three layers, 0.9 by default, 0.5 in the user file and 1 on the
  // command line, so the value read back shows which one wins.
  cli = {{"store.url", "https://example.invalid/other"}, {"ads.fill_rate", "1"}};
  restart();
  EXPECT_EQ(eng().settings().get_int("ads.latency_ms"), 800) << "wrong type keeps the default";
  // The whole path is matched because the defaults file is also called settings.json, in another
  // folder.
  EXPECT_TRUE(logged("Setting 'ads.latency_ms' in " + (data_dir() / "settings.json").string()));
  EXPECT_DOUBLE_EQ(eng().settings().get_double("ads.fill_rate"), 1.0) << "command line wins";
  EXPECT_EQ(eng().settings().get_string("store.url"), "https://example.invalid/other");
}

TEST_F(SettingsTest, WrongTypesSayIntegerOrNumberAndSecondsTakeFractions) {
  struct Case {
    const char* key;
    const char* value;
    const char* error;  // part of the error line; empty: accepted
  };
  // The accepted type does not follow from the default alone: 800 and 10 are both whole, yet the
  // latency refuses 0.5 while the timeout takes 2.5. A whole 1 is fine where a number is expected.
  const Case cases[] = {
      {"ads.latency_ms", "0.5", "(number, expected integer)"},
      {"ads.latency_ms", "\"fast\"", "(string, expected integer)"},
      {"ads.fill_rate", "true", "(boolean, expected number)"},
      {"net.timeout_seconds", "\"long\"", "(string, expected number)"},
      {"net.timeout_seconds", "2.5", ""},
      {"ads.fill_rate", "1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    cli = {{c.key, c.value}};
    // The steps of a restart are done one by one so that the logs are cleared between the two
    // engines. The counts below then cover only the engine built for this case.
    destroy_engine();
    clear_logs();
    make_engine();
    if (*c.error) {
      EXPECT_EQ(count_logged(std::string("Setting '") + c.key + "' in the command line has the wrong type " + c.error,
                             LogLevel::Error),
                1);
    } else {
      EXPECT_EQ(count_logged("wrong type"), 0);
      EXPECT_DOUBLE_EQ(eng().settings().get_double(c.key), std::stod(c.value));
    }
  }
}

TEST_F(SettingsTest, UnparsableUserFileIsReportedOnceAndIgnored) {
  user_text = "{ not json";
  restart();
  EXPECT_EQ(count_logged("does not parse", LogLevel::Error), 1);
  EXPECT_EQ(eng().settings().get_int("ads.latency_ms"), 800);
}

TEST_F(ServicesTest, ResourcePathsStayInsideTheAssetFolder) {
  // The first name is given without its extension. The other two would leave the folder if simply
  // joined to it: one climbs with "..", and an absolute right-hand path replaces the left one in
  // std::filesystem.
  EXPECT_TRUE(eng().resources().locate("config/settings").has_value());
  EXPECT_FALSE(eng().resources().locate("../CMakeLists.txt").has_value());
  EXPECT_FALSE(eng().resources().locate("/etc/passwd").has_value());
}

TEST_F(ServicesTest, OpenUrlPassesOnlyWebAddresses) {
  std::vector<std::string> opened;
  // The opener accepts whatever it gets, so a false from open_url comes from the check of the
  // address and not from here.
  eng().app().set_url_opener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  const std::pair<const char*, bool> cases[] = {{"https://example.invalid/page?a=1", true},
                                                {"http://example.invalid", true},
                                                {"file:///etc/passwd", false},
                                                {"https://", false},
                                                {"https://x; rm -rf ~", false},
                                                {"javascript:alert(1)", false}};
  for (auto& [url, ok] : cases) EXPECT_EQ(eng().app().open_url(url), ok) << url;
  // Two of the six addresses pass, and the count shows that the refused ones did not reach the
  // opener.
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ServicesTest, PointerTapShowsOneFrameHeldAndAxesSmooth) {
  Input& in = eng().input();
  in.feed_pointer_down({10, 20});
  // Press and release both arrive before the first step. The release waits for the second one, so
  // a tap shorter than a frame is still seen as held once: down and held, then up, then nothing.
  in.feed_pointer_up({10, 20});
  step();
  EXPECT_TRUE(in.pointer_down());
  EXPECT_TRUE(in.pointer_held());
  EXPECT_FALSE(in.pointer_up());
  step();
  EXPECT_TRUE(in.pointer_up());
  EXPECT_FALSE(in.pointer_held());
  EXPECT_EQ(in.pointer_position(), glm::vec2(10, 20));
  step();
  EXPECT_FALSE(in.pointer_up());

  in.feed_key("d", true);
  // The smoothed axis moves 3 units per second, so 0.1 s gives 0.3. Five more such steps would
  // reach 1.8, but the value stops at 1.
  step(1, 0.1f);
  EXPECT_FLOAT_EQ(in.axis_raw("Horizontal"), 1.0f);
  EXPECT_NEAR(in.axis("Horizontal"), 0.3f, 1e-5);
  step(5, 0.1f);
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1.0f);
  in.feed_key("d", false);
  // The axis stands at 1 here. Moving down at the same rate would give 0.7, so the -0.3 below
  // shows that the reversal starts from zero.
  in.feed_key("left", true);
  step(1, 0.1f);
  EXPECT_NEAR(in.axis("Horizontal"), -0.3f, 1e-5) << "snaps through zero on reversal";
  EXPECT_TRUE(in.key_down("left"));
}

TEST(MathTest, EulerRoundTripAndConventions) {
  const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {350, 10, 200}, {10, 270, 5}};
  for (const glm::vec3& e : cases) {
    const glm::quat q = euler_to_quat(e);
    const glm::vec3 back = quat_to_euler(q);
    // The rotations are compared, not the angles, because different Euler triples can describe the
    // same rotation.
    EXPECT_LT(angle_between(q, euler_to_quat(back)), 1e-2f) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  // Yaw +90 turns forward (+Z) to the right (+X); pitch +90 turns it down.
  const glm::vec3 f1 = euler_to_quat({0, 90, 0}) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::distance(f1, glm::vec3(1, 0, 0)), 0, 1e-5);
  const glm::vec3 f2 = euler_to_quat({90, 0, 0}) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::distance(f2, glm::vec3(0, -1, 0)), 0, 1e-5);
  EXPECT_NEAR(quat_to_euler(look_rotation({1, 0, 0})).y, 90.0f, 1e-3);
  // Both angles start at +Z and turn about +Y. Towards +X is positive and towards -X negative,
  // which agrees with the yaw direction above.
  EXPECT_NEAR(signed_angle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-3);
  EXPECT_NEAR(signed_angle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90.0f, 1e-3);
}

TEST(MathTest, ScalarHelpers) {
  // Wraps negative input up into the range, where std::fmod would keep -1.
  EXPECT_FLOAT_EQ(repeat(-1.0f, 360.0f), 359.0f);
  EXPECT_FLOAT_EQ(delta_angle(350.0f, 10.0f), 20.0f);
  // The short way from 350 to 10 is +20, and half of it gives 360. The result is not wrapped back
  // to 0.
  EXPECT_FLOAT_EQ(lerp_angle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(move_towards(0.0f, 1.0f, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(move_towards(0.9f, 1.0f, 0.3f), 1.0f);
  // The factor is held to at most 1, so 2 gives the end value 10 and not 20.
  EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(clamp(5, 0, 3), 3);
  // Easing towards a target: after one time constant ~63% of the way.
  EXPECT_NEAR(ease_towards(0.0f, 1.0f, 0.5f, 0.5f), 0.632f, 1e-3);
}

TEST(RandomTest, RangesAndDeterminism) {
  Random a(42), b(42);
  for (int i = 0; i < 20000; ++i) {
    // The integer range leaves out its upper end, so 0, 1 or 2 can come up. The float range may
    // return its upper end, hence the looser check below.
    const int v = a.range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ASSERT_EQ(v, b.range(0, 3));
    const float f = a.range(0.0f, 1.0f);
    // The result is dropped, but the draw keeps b at the same place in its sequence as a. Without
    // it the next integer comparison would go out of step.
    b.range(0.0f, 1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
  // With the upper end left out, 5 to 5 holds no value, and the lower bound comes back.
  EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace

namespace {

class AudioTest : public testsupport::EngineTest {};

TEST_F(AudioTest, PlayOnAwakeSetAfterAddingStillPlaysOnceAndLoopsStop) {
  GameObject* g = create_object("music");
  auto* src = g->add_component<AudioSource>();  // awake runs here, before the fields are set
  src->clip = "music";
  src->loop = true;
  src->play_on_awake = true;
  // Several steps are taken so that a source starting again on each frame would leave more than
  // one entry.
  step(3);
  const auto& played = headless().recorder().played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "music");
  EXPECT_TRUE(played[0].loop);
  EXPECT_TRUE(src->is_playing());
  // Switching the object off is enough to stop a loop, which would not end by itself.
  g->set_active(false);
  EXPECT_FALSE(src->is_playing()) << "a disabled source stops";
}

}  // namespace
