// The boot scene's remote tunables: the values activated in an earlier run
// reach the game-play screen from the next start, so a remote level_imposter
// serves the imposter levels.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/engine.h"
#include "framework/profile/use_profile.h"
#include "game/boot.h"
#include "game/scenes.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "services/platform/platform.h"
#include "services/remote_config/fake_remote_config.h"
#include "services/remote_config/remote_config_control.h"
#include "tests/support/engine_fixture.h"

namespace {

class RemoteTunablesTest : public testsupport::EngineTest {
 protected:
  // A start of the program whose earlier run activated `values`.
  puzzle::GamePlayManager* BootWith(const services::FakeRemoteConfig::Values& values) {
    services::FakePlatform platform = services::install_fake_platform();
    platform.remote_config->SetActivated(values);
    framework::UseProfile::SetIsFirstTimeInstall(false);
    game::register_scenes(eng());
    game::run_boot_hook(eng());
    if (!eng().scenes().load_scene_now(game::boot_scene())) return nullptr;
    puzzle::GamePlayManager* gpm = nullptr;
    for (int i = 0; i < 600 && !(gpm = puzzle::GamePlayManager::Existing()); ++i) step();
    if (gpm) step(5);
    return gpm;
  }
};

TEST_F(RemoteTunablesTest, ActivatedValuesSetTheTunablesTheLevelScreenReads) {
  struct Case {
    const char* what;
    services::FakeRemoteConfig::Values values;
    std::string asset;  // level 1 as the screen sets it up
    int imposter;
    int wifi;
  };
  const Case cases[] = {
      {"imposter levels on", {{"level_imposter", "10"}}, "LevelImposter/Level1", 10, 200},
      {"no remote values", {}, "GPlayLevel/Level1", 0, 200},
      {"an unreadable value keeps the scene's", {{"level_imposter", "ten"}, {"level_turn_on_wifi", "0"}},
       "GPlayLevel/Level1", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    puzzle::GamePlayManager* gpm = BootWith(c.values);
    ASSERT_NE(gpm, nullptr) << "the game never came up";
    services::RemoteConfigControl* rc = services::RemoteConfigControl::instance();
    ASSERT_NE(rc, nullptr) << "the tunables are gone with the boot scene";
    EXPECT_EQ(rc->level_imposter, c.imposter);
    EXPECT_EQ(rc->level_turn_on_wifi, c.wifi);
    EXPECT_EQ(rc->ads_interval, 30) << "a key not sent keeps the component's value";
    EXPECT_EQ(gpm->currentAsset(), c.asset);
  }
}

}  // namespace
