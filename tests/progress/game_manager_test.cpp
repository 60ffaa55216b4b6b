// The game manager, the settings panel and the ride's music and effects,
// driven through a headless engine and its recorded sound output.
#include <gtest/gtest.h>

#include <set>

#include "progress/game_manager/game_manager.h"
#include "progress/game_manager/sfx_sounds.h"
#include "progress/game_manager/soundtrack_audio.h"
#include "progress/game_manager/ui_setting_controller.h"
#include "progress/user_data/global_constants.h"
#include "progress/user_data/user_data_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

// Runs the game manager and its sound components in a headless engine and judges them by source
// volumes, panel faces and the clip names the recording output kept. The manager, the user record
// and the panel share state through singletons, so a test makes the manager, sets the cipher key
// and loads the record before it touches any switch. A call to restart() stands for a new start of
// the program: what was saved before it has to come back through the record. The ride sound tests
// need no record and use only a speaker and a clip list.
class GameManagerTest : public testsupport::EngineTest {
 protected:
  // Clip names in the order they were played. The recorder adds up over a whole test, so clear it
  // before a step whose sounds are to be checked alone.
  std::vector<std::string> Played() {
    std::vector<std::string> clips;
    for (const auto& p : headless().recorder().played()) clips.push_back(p.clip);
    return clips;
  }
  // The key is set before Load because the record is stored encrypted. The reference is to a
  // component held by the engine's object, so take a new one after restart().
  progress::GameManager& MakeManagerAndLoad() {
    auto* g = engine::create_object("GameManager")->add_component<progress::GameManager>();
    progress::UserDataManager::Instance().InitDesEncrypt(progress::GlobalConstants::DesKey());
    progress::UserDataManager::Instance().Load();
    return *g;
  }
  // Dereferences the record without a check, so Load must have run first. It asks the singleton on
  // each call and keeps no pointer across a restart().
  progress::UserData& Record() { return *progress::UserDataManager::Instance().userData; }
};

TEST_F(GameManagerTest, RatioScaleFollowsTheScreenShape) {
  progress::GameManager& g = MakeManagerAndLoad();
  struct Case {
    int w, h;
    float expected;
  };
  // At width 1080 the change to 0.9 falls between heights 1928 and 1929, a ratio of about 1.785 to
  // 1.786, so a screen slightly taller than 16:9 (1.778) still gets 1. The landscape case stays at
  // 1 too.
  for (const Case c : {Case{1080, 1920, 1.0f}, Case{1080, 2340, 0.9f}, Case{1080, 1928, 1.0f}, Case{1080, 1929, 0.9f},
                       Case{1920, 1080, 1.0f}}) {
    eng().input().set_screen_size(c.w, c.h);
    g.CheckScreen();
    EXPECT_FLOAT_EQ(g.ratioScale, c.expected) << c.w << "x" << c.h;
  }
}

TEST_F(GameManagerTest, StartAppliesTheRecordsSwitchesAndTheFrameRate) {
  {
    // The first run only saves both switches as off. The manager made after restart() has to take
    // them from the saved record, since the defaults are on.
    MakeManagerAndLoad();
    Record().MusicEnabled = false;
    Record().SoundEnabled = false;
    ASSERT_TRUE(progress::UserDataManager::Instance().Save().ok);
  }
  restart();
  progress::GameManager& g = MakeManagerAndLoad();
  // The size must be set before step(), as the manager starts in that step. The ratio of 0.9 below
  // then comes from the start itself, with no call to CheckScreen here.
  eng().input().set_screen_size(1080, 2340);
  step();
  EXPECT_EQ(eng().time().target_frame_rate(), 50);
  EXPECT_FLOAT_EQ(g.audioBG->volume, 0.0f);
  for (auto* s : {&g.audioButton, &g.audioWin, &g.audioOutLevel, &g.audioAchieved}) EXPECT_FLOAT_EQ((*s)->volume, 0.0f);
  EXPECT_FLOAT_EQ(g.ratioScale, 0.9f);
}

// At boot the manager starts frames before the advert facade loads the
// record: the saved switches must still reach the sources when it arrives.
TEST_F(GameManagerTest, SavedSwitchesApplyWhenTheRecordLoadsAfterTheManagerStarted) {
  struct Case {
    bool music, sound;
  };
  // Both switches on is left out: those are the defaults, so that case would pass even if the late
  // load changed nothing.
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound);
    MakeManagerAndLoad();
    Record().MusicEnabled = c.music;
    Record().SoundEnabled = c.sound;
    ASSERT_TRUE(progress::UserDataManager::Instance().Save().ok);
    restart();
    auto* g = engine::create_object("GameManager")->add_component<progress::GameManager>();
    step(2);  // started on the defaults: both on
    EXPECT_FLOAT_EQ(g->audioBG->volume, 1.0f);
    progress::UserDataManager::Instance().InitDesEncrypt(progress::GlobalConstants::DesKey());
    progress::UserDataManager::Instance().Load();
    // There is no step() between Load and these checks, so the load itself must bring the switches
    // to the sources; waiting for the next frame would fail here.
    EXPECT_FLOAT_EQ(g->audioBG->volume, c.music ? 1.0f : 0.0f);
    for (auto* s : {&g->audioButton, &g->audioWin, &g->audioOutLevel, &g->audioAchieved})
      EXPECT_FLOAT_EQ((*s)->volume, c.sound ? 1.0f : 0.0f);
    // Ends this pass's manager, so the next pass does not add a second one beside it.
    restart();
  }
}

TEST_F(GameManagerTest, CataloguesComeFromTheAssets) {
  progress::GameManager& g = MakeManagerAndLoad();
  ASSERT_GE(g.ListBasePen.size(), 8u);
  ASSERT_GE(g.ListBaseEraser.size(), 6u);
  // Every pen draws in its own colours.
  std::set<std::vector<float>> gradients;
  // Each pen becomes 12 numbers, four channels at three times. Pens that match in all of them fall
  // together in the set, which makes it smaller than the catalogue.
  for (const progress::BasePen& pen : g.ListBasePen) {
    std::vector<float> flat;
    for (float t : {0.0f, 0.5f, 1.0f}) {
      const glm::vec4 c = pen.color.evaluate(t);
      flat.insert(flat.end(), {c.r, c.g, c.b, c.a});
    }
    gradients.insert(flat);
  }
  EXPECT_EQ(gradients.size(), g.ListBasePen.size());
  // The record made at the first start has one entry per catalogue item.
  EXPECT_EQ(Record().UnlockPen->size(), g.ListBasePen.size());
  EXPECT_EQ(Record().UnlockEraser->size(), g.ListBaseEraser.size());
}

TEST_F(GameManagerTest, CatalogueEntriesKeepTheirPlaceWhenAFieldIsBad) {
  const auto data = nlohmann::json::parse(R"({"pens": [
      {"idPen": 0, "color": [{"time": 0, "color": [1, 0, 0, 1]}, {"time": 1, "color": [0, 0, 1]}]},
      {"idPen": "one", "price": 100, "color": "red"},
      7,
      {"idPen": 3, "sprPen": "pen", "color": [{"time": 1, "color": [0, 1, 0, 1]}, {"time": 0, "color": [0, 0, 0, 1]}]}]})");
  const std::vector<progress::BasePen> pens = progress::ParsePenCatalogue(data, "test");
  // A bad entry is kept, not dropped, and a bad id falls back to the entry's index: "one" gives 1
  // and the bare 7 gives 2, so pen 3 stays at place 3. Good fields of a bad entry survive, like
  // the price of 100.
  ASSERT_EQ(pens.size(), 4u);
  EXPECT_EQ(pens[1].idPen, 1);
  EXPECT_EQ(pens[1].price, 100);
  EXPECT_EQ(pens[2].idPen, 2);
  EXPECT_EQ(pens[3].idPen, 3);
  // The last key of pen 0 has only three numbers; its missing alpha reads as 1.
  EXPECT_EQ(pens[0].color.evaluate(1.0f), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(pens[3].color.evaluate(0.0f), glm::vec4(0, 0, 0, 1));  // keys sorted by time
  EXPECT_EQ(count_logged("Catalogue test entry", engine::LogLevel::Error), 3);
  EXPECT_TRUE(progress::ParseEraserCatalogue(nlohmann::json::object(), "none").empty());
}

TEST_F(GameManagerTest, SettingSwitchesShowInvertedFacesAndActAtOnce) {
  progress::GameManager& g = MakeManagerAndLoad();
  step();
  engine::GameObject* panel_object = engine::create_object("Settings");
  // The panel stays inactive until its six faces are assigned, because showing it is what sets
  // them.
  panel_object->set_active(false);
  auto face = [&](const char* name) { return engine::create_object(name, panel_object); };
  auto* panel = panel_object->add_component<progress::UISettingController>();
  panel->musicOn = face("musicOn");
  panel->musicOff = face("musicOff");
  panel->soundOn = face("soundOn");
  panel->soundOff = face("soundOff");
  panel->vibrateOn = face("vibrateOn");
  panel->vibrateOff = face("vibrateOff");
  panel_object->set_active(true);  // shown: faces follow the record (music on, sound on, vibration off)
  EXPECT_TRUE(panel->musicOff->active_self());
  EXPECT_FALSE(panel->musicOn->active_self());
  EXPECT_TRUE(panel->soundOff->active_self());
  EXPECT_TRUE(panel->vibrateOn->active_self());
  EXPECT_FALSE(panel->vibrateOff->active_self());

  // Clears earlier sounds, so the check after ButtonMusic sees its own click alone. The click
  // still plays with music off, since effects have their own switch.
  headless().recorder().clear();
  panel->ButtonMusic();
  EXPECT_FALSE(Record().MusicEnabled);
  EXPECT_FLOAT_EQ(g.audioBG->volume, 0.0f);
  EXPECT_TRUE(panel->musicOn->active_self());
  EXPECT_FALSE(panel->musicOff->active_self());
  EXPECT_EQ(Played(), std::vector<std::string>{"button"});

  panel->ButtonSound();
  EXPECT_FALSE(Record().SoundEnabled);
  EXPECT_FLOAT_EQ(g.audioWin->volume, 0.0f);
  EXPECT_TRUE(panel->soundOn->active_self());

  panel->ButtonVibrate();
  EXPECT_TRUE(Record().VibrationEnabled);
  EXPECT_TRUE(panel->vibrateOff->active_self());

  // A second press turns music back on while sound is still off, so neither switch may disturb the
  // other.
  panel->ButtonMusic();
  EXPECT_FLOAT_EQ(g.audioBG->volume, 1.0f);
  EXPECT_TRUE(panel->musicOff->active_self());
}

TEST_F(GameManagerTest, InstanceFindsTheSceneOneOrMakesAPersistentOne) {
  // With no manager in the scene the first call makes one, and the second call must return that
  // same object. After restart() the reference is stale, and the lookup must find the new scene's
  // manager instead of a remembered one.
  progress::GameManager& made = progress::GameManager::Instance();
  EXPECT_EQ(made.game_object().name, "GameManager (Singleton)");
  EXPECT_EQ(&progress::GameManager::Instance(), &made);
  restart();
  auto* in_scene = engine::create_object("GameManager")->add_component<progress::GameManager>();
  EXPECT_EQ(&progress::GameManager::Instance(), in_scene);
}

class RideSoundTest : public GameManagerTest {
 protected:
  engine::AudioSource* Source() {
    return engine::create_object("speaker")->add_component<engine::AudioSource>();
  }
};

TEST_F(RideSoundTest, EffectsPlayByNumberUnlessDisabled) {
  auto* sfx = engine::create_object("sfx")->add_component<progress::SFXsounds>();
  sfx->_audioSource = Source();
  sfx->Crashed();
  sfx->Honk();
  sfx->BumpSound();
  sfx->DoorOpen();
  EXPECT_EQ(Played(), std::vector<std::string>({"crash", "horn", "bump", "car_door"}));
  // New names, same numbers: lastSound is still 5 from DoorOpen, so the replay at the end gives
  // "door" and not "car_door". The refused calls in between must leave lastSound alone.
  sfx->soundClips = {"crash", "horn", "gasp_a", "gasp_b", "bump", "door"};
  EXPECT_EQ(sfx->lastSound, 5);

  headless().recorder().clear();
  sfx->disableSFX = true;  // the ride's settings turned effects off
  sfx->Crashed();
  EXPECT_TRUE(Played().empty());

  sfx->disableSFX = false;
  sfx->_audioSource->set_enabled(false);
  sfx->Honk();
  EXPECT_TRUE(Played().empty());
  sfx->_audioSource->set_enabled(true);

  sfx->PlaySound(6);  // no such clip
  EXPECT_TRUE(Played().empty());
  EXPECT_TRUE(logged("no clip number 6"));

  sfx->test = true;  // replay the last sound once
  // The first step replays the sound and clears the flag; the second shows that it does not play
  // again.
  step(2);
  EXPECT_EQ(Played(), std::vector<std::string>{"door"});
  EXPECT_FALSE(sfx->test);
}

TEST_F(RideSoundTest, GaspPicksTheSecondGaspMoreOften) {
  auto* sfx = engine::create_object("sfx")->add_component<progress::SFXsounds>();
  sfx->_audioSource = Source();
  sfx->soundClips = {"crash", "horn", "gasp_a", "gasp_b", "bump", "door"};
  for (int i = 0; i < 1000; ++i) sfx->Gasp();
  const auto played = Played();
  const auto b = std::count(played.begin(), played.end(), "gasp_b");
  EXPECT_EQ(std::count(played.begin(), played.end(), "gasp_a") + b, 1000);
  // The bounds lie 60 either side of 600. For a share of 0.6 in 1000 independent draws the
  // standard deviation is about 15.5, so chance alone rarely leaves them.
  EXPECT_GT(b, 540);
  EXPECT_LT(b, 660);
}

TEST_F(RideSoundTest, PlaylistStartsAtRandomThenRunsInOrderForever) {
  auto* music = engine::create_object("music")->add_component<progress::SoundtrackAudio>();
  music->_audio = Source();
  music->trackList = {"t0", "t1", "t2"};
  // The recording output never reports a one-shot as playing, so every
  // frame ends a track and the next one starts (the first frame also starts one).
  step(7);
  const auto played = Played();
  ASSERT_EQ(played.size(), 8u);
  // The digit in the clip name is the track number. If the first is t2, the next must be t0, t1
  // and t2 again, which the remainder by 3 gives.
  const int first = played[0][1] - '0';
  for (std::size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(played[i], "t" + std::to_string((first + static_cast<int>(i)) % 3)) << i;
  }

  // A disabled source plays nothing while the index keeps moving.
  headless().recorder().clear();
  music->_audio->set_enabled(false);
  const int before = music->whichTrack;
  step(4);
  EXPECT_TRUE(Played().empty());
  // Four frames move the index four places, which is one place on in a list of three: from 2 it
  // ends at 0.
  EXPECT_EQ(music->whichTrack, (before + 4) % 3);
}

}  // namespace
