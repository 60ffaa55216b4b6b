// The program's first language on a fresh data folder, and a language picked
// in the settings panel rebuilding the level screen in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "framework/localization/localization_store.h"
#include "game/boot.h"
#include "game/scenes.h"
#include "progress/game_manager/ui_setting_controller.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "services/platform/platform.h"
#include "tests/support/engine_fixture.h"

namespace {

// The locale environment of a device: LANG only.
class DeviceLocale {
 public:
  // Keeps the current values, then clears the three variables before setting LANG, because a
  // leftover LC_ALL or LC_MESSAGES takes precedence over LANG and would hide the language under
  // test. A variable that was not set is kept as nullopt, so the destructor can tell it from one
  // set to an empty string.
  explicit DeviceLocale(const char* lang) {
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(v);
      saved_.push_back({v, old ? std::optional<std::string>(old) : std::nullopt});
      unsetenv(v);
    }
    setenv("LANG", lang, 1);
  }
  // Puts the process environment back for the tests that follow. The tests declare the object
  // before Boot(), so the device's locale holds from the program's start to the end of the test.
  ~DeviceLocale() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  // A copy would restore the environment when it died, while the other object still counted on its
  // own LANG.
  DeviceLocale(const DeviceLocale&) = delete;
  DeviceLocale& operator=(const DeviceLocale&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class GameLocalizationTest : public testsupport::EngineTest {
 protected:
  // Boots the program's scenes on this test's fresh data folder and waits
  // for the level screen.
  puzzle::GamePlayManager* Boot() {
    services::install_fake_platform();
    game::register_scenes(eng());
    game::run_boot_hook(eng());
    // A boot scene that does not load gives nullptr, which the tests' ASSERT_NE turns into an
    // early stop.
    if (!eng().scenes().load_scene_now(game::boot_scene())) return nullptr;
    return WaitForLevelScreen();
  }
  puzzle::GamePlayManager* WaitForLevelScreen() {
    puzzle::GamePlayManager* gpm = nullptr;
    // The manager is looked up before each step, so stepping stops as soon as it exists; after 600
    // frames without one the result is nullptr.
    for (int i = 0; i < 600 && !(gpm = puzzle::GamePlayManager::Existing()); ++i) step();
    if (gpm) step(5);
    return gpm;
  }
  // An object of the game screen's canvas by its path (shown or hidden).
  static engine::GameObject* Find(const std::string& path) {
    // Paths start at the parent of the settings panel, which is why "Settings/..." and
    // "LanguageList/..." both resolve from here. A missing link gives nullptr.
    puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
    if (!gpm || !gpm->settingController) return nullptr;
    engine::Transform* canvas = gpm->settingController->game_object().transform().parent();
    engine::Transform* t = canvas ? canvas->find(path) : nullptr;
    return t ? &t->game_object() : nullptr;
  }
  static std::string Label(const std::string& path) {
    engine::GameObject* g = Find(path);
    // A missing object becomes a marker text, so a failed comparison prints the path instead of
    // crashing.
    if (!g) return "<no " + path + ">";
    engine::UIText* t = g->get_component<engine::UIText>();
    if (!t) t = g->get_component_in_children<engine::UIText>(true);
    return t ? t->text : "<no text>";
  }
};

TEST_F(GameLocalizationTest, AGermanDeviceStartsInGermanAndKeepsIt) {
  DeviceLocale device("de_DE.UTF-8");
  puzzle::GamePlayManager* gpm = Boot();
  ASSERT_NE(gpm, nullptr);
  EXPECT_EQ(gpm->textLevel->text, "STUFE 1");
  // The preference holds the language's English name, not the locale code.
  EXPECT_EQ(eng().prefs().get_string("Language"), "German");
  EXPECT_EQ(Label("Settings/Content/Title/Text"), "EINSTELLUNGEN");
}

TEST_F(GameLocalizationTest, ADeviceInALanguageNotOfferedStartsInEnglish) {
  DeviceLocale device("pl_PL.UTF-8");
  puzzle::GamePlayManager* gpm = Boot();
  ASSERT_NE(gpm, nullptr);
  EXPECT_EQ(gpm->textLevel->text, "LEVEL 1");
  // The fallback is stored too, just like a language that was matched.
  EXPECT_EQ(eng().prefs().get_string("Language"), "English");
}

TEST_F(GameLocalizationTest, ALanguagePickedInTheSettingsRebuildsTheScreenInIt) {
  DeviceLocale device("en_GB.UTF-8");
  puzzle::GamePlayManager* first = Boot();
  ASSERT_NE(first, nullptr);
  first->ClickButtonSetting();
  step(30);
  EXPECT_EQ(Label("Settings/Content/BtnLanguage"), "English");
  engine::GameObject* list = Find("LanguageList");
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->active_self());
  ASSERT_NE(Find("Settings/Content/BtnLanguage"), nullptr);
  // The list is checked right after the click with no step between, so the handler has to open it
  // at once.
  Find("Settings/Content/BtnLanguage")->get_component<engine::UIButton>()->click();
  EXPECT_TRUE(list->active_self()) << "the language button opens the list";
  step(2);

  engine::GameObject* japanese = Find("LanguageList/Content/LangJapanese");
  ASSERT_NE(japanese, nullptr);
  EXPECT_EQ(Label("LanguageList/Content/LangJapanese"), "\u65E5\u672C\u8A9E");
  japanese->get_component<engine::UIButton>()->click();
  EXPECT_EQ(eng().prefs().get_string("Language"), "Japanese");
  // Without these frames WaitForLevelScreen() could return the old manager at once. The pointers
  // taken before the pick are not used from here on.
  step(2);
  puzzle::GamePlayManager* gpm = WaitForLevelScreen();
  ASSERT_NE(gpm, nullptr);
  EXPECT_EQ(gpm->textLevel->text, "\u30EC\u30D9\u30EB 1") << "the level heading is rebuilt";
  EXPECT_EQ(Label("Settings/Content/BtnLanguage"), "\u65E5\u672C\u8A9E");
  EXPECT_EQ(Label("Settings/Content/MusicLabel"), "\u97F3\u697D");
  EXPECT_EQ(framework::LocalizationStore::Instance().CurrentLanguage(), "Japanese");
}

}  // namespace
