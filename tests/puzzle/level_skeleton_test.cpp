// The levels' success skeletons: each one stands in its setup pose as the
// solved picture, has the level's animations, and a won level plays them.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/skeleton_animation.h"
#include "engine/skeleton_data.h"
#include "puzzle/level_goals/level_asset.h"
#include "tests/puzzle/puzzle_fixture.h"

using namespace puzzletest;

namespace {

// Checks success skeletons from two sides. The asset test loads each level file, draws its
// skeleton with no animation applied and compares the result, shape by shape, with the solved
// picture stored in the same file. The play tests start the game, go to a level and then either
// win it, to follow the animation from hidden through entrance to idle, or open levels with
// unusable skeletons and count what is logged.
class LevelSkeletonAssetTest : public testsupport::EngineTest {};

TEST_F(LevelSkeletonAssetTest, EverySkeletonDrawsTheSolvedPictureAndHasTheLevelsAnimations) {
  int levels = 0;
  // Stops at the first number that has no asset, so a gap at level 12 would leave only 11 levels
  // checked; the minimum count at the end catches that.
  for (int n = 1; engine::resources().exists(puzzle::LevelAssetPath(n)); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    ++levels;
    std::string error;
    auto level = puzzle::ReadLevelData(puzzle::LevelAssetPath(n), error);
    ASSERT_TRUE(level) << error;
    ASSERT_FALSE(level->successSkeleton.empty());
    auto data = engine::LoadSkeletonData(level->successSkeleton);
    ASSERT_TRUE(data);
    ASSERT_GE(level->successAnimations.size(), 2u);
    for (const std::string& name : level->successAnimations) {
      const engine::SkeletonAnimationData* a = data->find_animation(name);
      ASSERT_TRUE(a) << name;
      EXPECT_GT(a->duration, 0.1f) << name;
    }
    engine::Skeleton sk(data);
    std::vector<engine::VectorShape> drawn;
    sk.draw(drawn);
    // Has to be fatal: the loop below uses the index of a drawn shape to read the success list,
    // and a shorter list would be read past its end. The point counts are asserted for the same
    // reason.
    ASSERT_EQ(drawn.size(), level->success.size());
    for (size_t s = 0; s < drawn.size(); ++s) {
      const engine::VectorShape& want = level->success[s];
      ASSERT_EQ(drawn[s].kind, want.kind) << "shape " << s;
      ASSERT_EQ(drawn[s].points.size(), want.points.size()) << "shape " << s;
      for (size_t p = 0; p < want.points.size(); ++p)
        EXPECT_LT(glm::distance(drawn[s].points[p], want.points[p]), 3e-3f) << "shape " << s << " point " << p;
      EXPECT_EQ(drawn[s].fill, want.fill) << "shape " << s;
      EXPECT_EQ(drawn[s].stroke, want.stroke) << "shape " << s;
    }
  }
  // Without this, finding no assets at all would pass, since the loop body would never run.
  EXPECT_GE(levels, 30);
}

class WonLevelAnimationTest : public GamePlayTest {};

TEST_F(WonLevelAnimationTest, WonLevelPlaysItsEntranceOnceThenLoopsItsIdle) {
  StartGame();
  record().StarRateGame = 5;  // no rate request in the way
  for (int n : {1, 11}) {     // a draw level and a delete level
    SCOPED_TRACE("level " + std::to_string(n));
    record().Level_Unlock = n;
    GoTo(n);
    ASSERT_TRUE(level());
    engine::GameObject* anim = level()->anim.get();
    ASSERT_TRUE(anim);
    auto* skel = anim->get_component<engine::SkeletonAnimation>();
    ASSERT_TRUE(skel && skel->valid());
    // The object is already there but switched off, so finding it active after the stroke shows
    // that the win turned it on.
    EXPECT_FALSE(anim->active_self());
    StrokeHintPath();
    step(3, kFrame);
    ASSERT_TRUE(level()->isWin);
    EXPECT_TRUE(anim->active_self());
    // Entrance and idle share track 1: the same track is read again after the wait, when idle must
    // have taken over.
    const engine::TrackEntry* entrance = skel->state().GetCurrent(1);
    ASSERT_TRUE(entrance);
    EXPECT_EQ(entrance->animation, "entrance");
    EXPECT_FALSE(entrance->loop);
    // Mid-entrance the picture is still growing: smaller than it stands at rest.
    const auto& shapes = anim->get_component<engine::VectorPicture>()->shapes;
    engine::Skeleton rest(skel->data());
    std::vector<engine::VectorShape> rest_shapes;
    rest.draw(rest_shapes);
    ASSERT_GT(shapes.size(), rest_shapes.size());  // and the sparks are out
    // One edge stands for the size of the picture: if it is 2 units long at rest, it must still be
    // under 1.8 here.
    EXPECT_LT(glm::distance(shapes[0].points[0], shapes[0].points[1]),
              glm::distance(rest_shapes[0].points[0], rest_shapes[0].points[1]) * 0.9f);
    run_for(3.5f, kFrame);
    const engine::TrackEntry* idle = skel->state().GetCurrent(1);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->animation, "idle");
    EXPECT_TRUE(idle->loop);
    EXPECT_GE(idle->passes, 1);
  }
}

}  // namespace

namespace {

// A level whose success skeleton is broken, and one whose skeleton is missing.
class BrokenSkeletonTest : public GamePlayTest {
 protected:
  // Both levels are entered before the base SetUp runs, so they are in place when it sets up the
  // game. They differ only in the skeleton they name.
  void SetUp() override {
    nlohmann::json broken = MakeLevel("Draw", {{-1, 0}, {1, 0}});
    broken["successSkeleton"] = "skeletons/Level5";  // written below with a bone missing its name
    level_files["Level5"] = broken;
    nlohmann::json missing = MakeLevel("Draw", {{-1, 0}, {1, 0}});
    missing["successSkeleton"] = "skeletons/NoSuchSkeleton";
    level_files["Level6"] = missing;
    GamePlayTest::SetUp();
  }
  void configure(engine::EngineConfig& cfg) override {
    GamePlayTest::configure(cfg);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement.
    std::ofstream(cfg.asset_dir / "skeletons" / "Level5.json") << R"({"bones": [{"parent": "root"}]})";
  }
  // Counts matching lines of every log level. Together with the Error count of 1, a result of 1
  // shows that the error is the only line about that subject.
  int lines(const std::string& fragment) {
    int n = 0;
    for (const engine::LogLine& l : logs)
      if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(BrokenSkeletonTest, EachProblemIsLoggedOnceUnderItsOwnSubject) {
  StartGame();
  record().Level_Unlock = 6;
  struct Case {
    int level;
    const char* subject;
  };
  for (const Case c : {Case{5, "Skeleton skeletons/Level5"}, Case{6, "skeletons/NoSuchSkeleton"}}) {
    clear_logs();
    GoTo(c.level);
    ASSERT_NE(level(), nullptr) << "a level with a broken skeleton still plays";
    EXPECT_EQ(lines(c.subject), 1) << c.subject;
    EXPECT_EQ(count_logged(c.subject, engine::LogLevel::Error), 1) << c.subject;
    // Setting the same level up again says nothing new.
    clear_logs();
    GoTo(c.level);
    EXPECT_EQ(lines(c.subject), 0) << c.subject;
  }
}

}  // namespace
