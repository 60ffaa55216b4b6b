// Player notices on the game-play screen: posted once per kind, shown on the
// strip one at a time for a few seconds, and the save file's notice reaching
// it from a real damaged file.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui.h"
#include "framework/notices/player_notices.h"
#include "game/notice_strip.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/global_constants.h"
#include "progress/user_data/user_data_manager.h"
#include "services/ads/placeholder_advert.h"
#include "tests/support/engine_fixture.h"

namespace {

using framework::NoticeKind;
using framework::PlayerNotices;

class NoticeStripTest : public testsupport::EngineTest {
 protected:
  game::NoticeStrip& Strip() {
    if (!strip_) {
      engine::GameObject* canvas = engine::create_object("Canvas");
      canvas->layer = engine::kUILayer;
      canvas->add_component<engine::Canvas>();
      strip_ = game::BuildNoticeStrip(*canvas);
    }
    return *strip_;
  }
  bool Shown() { return Strip().panel->active_in_hierarchy(); }
  std::string Shown_text() { return Strip().text->text; }

 private:
  game::NoticeStrip* strip_ = nullptr;
};

TEST_F(NoticeStripTest, EachKindShowsOnceForAFewSecondsThenTheNext) {
  Strip();
  step();
  EXPECT_FALSE(Shown()) << "hidden while there is nothing to say";

  EXPECT_TRUE(PlayerNotices::Instance().Post(NoticeKind::SavesPaused, "first"));
  EXPECT_FALSE(PlayerNotices::Instance().Post(NoticeKind::SavesPaused, "first again")) << "once per run per kind";
  EXPECT_TRUE(PlayerNotices::Instance().Post(NoticeKind::EarlierProgressUnreadable, "second"));
  step();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Shown_text(), "first");

  // Real time counts, so a paused game does not keep a notice up for ever.
  eng().time().set_time_scale(0.0f);
  run_for(game::NoticeStrip::kShowSeconds - 0.5f);
  EXPECT_EQ(Shown_text(), "first");
  run_for(1.0f);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Shown_text(), "second");
  // Time under a full-screen advert does not count: the player cannot see the strip.
  services::PlaceholderAdvert* ad = services::PlaceholderAdvert::Create("App open", "app_open", 1.0f, true, false);
  run_for(game::NoticeStrip::kShowSeconds + 2.0f);
  EXPECT_EQ(Shown_text(), "second");
  ASSERT_TRUE(Shown());
  ASSERT_TRUE(ad->finished);
  ad->Close();
  run_for(game::NoticeStrip::kShowSeconds + 0.5f);
  EXPECT_FALSE(Shown());
  run_for(game::NoticeStrip::kShowSeconds);
  EXPECT_FALSE(Shown()) << "nothing is shown twice";
}

TEST_F(NoticeStripTest, DamagedSaveWithoutBackupIsShownWithWhereTheFileWasKept) {
  Strip();
  engine::create_object("GameManager")->add_component<progress::GameManager>();
  {
    std::ofstream out(data_dir() / "GameData.dat", std::ios::binary);
    out << "not a save file at all, just some bytes";
  }
  progress::UserDataManager& m = progress::UserDataManager::Instance();
  m.InitDesEncrypt(progress::GlobalConstants::DesKey());
  EXPECT_EQ(m.Load().source, progress::UserDataManager::Source::New);
  step();
  ASSERT_TRUE(Shown());
  EXPECT_NE(Shown_text().find("earlier progress could not be read"), std::string::npos) << Shown_text();
  EXPECT_NE(Shown_text().find((data_dir() / "GameData.dat.unreadable-").string()), std::string::npos) << Shown_text();
  EXPECT_EQ(count_logged("Player notice: "), 1);
}

}  // namespace
