// The message router behind GameUtils, its reset at scene unloads, and the
// reactive pieces the boot uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/boot/application_start.h"
#include "framework/messaging/game_utils.h"
#include "framework/reactive/async_result.h"
#include "framework/reactive/subject.h"
#include "framework/reactive/task.h"
#include "services/remote_config/reload_config.h"
#include "tests/framework/platform_fixture.h"

namespace {

using framework::GameUtils;

// Sends typed messages through GameUtils and checks who hears them, then exercises the subject,
// the one-shot result and the task on their own. Score is a message type used only here; the
// router delivers by type, so a handler for Score does not hear ReloadConfig. Handlers go away by
// id, by disposing a subscription or when a scene unloads, and the fixture registers two empty
// scenes so that loading the second unloads the first.
struct Score {
  int value;
};

class MessagingTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    online = false;
    eng().scenes().register_scene("A", [](engine::Engine&) {});
    eng().scenes().register_scene("B", [](engine::Engine&) {});
  }
};

TEST_F(MessagingTest, HandlersByTypeUntilRemovedOrTheNextSceneUnload) {
  // Called before the first scene load; the clearing of handlers at a scene unload is checked
  // further down.
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  eng().scenes().load_scene_now("A");
  std::vector<int> scores;
  int reloads = 0;
  const framework::HandlerId id = GameUtils::AddHandler<Score>([&](const Score& s) { scores.push_back(s.value); });
  framework::Subscription sub =
      GameUtils::AsObservable<services::ReloadConfig>().Subscribe([&](const services::ReloadConfig&) { ++reloads; });
  GameUtils::RaiseMessage(Score{3});
  GameUtils::RaiseMessage(services::ReloadConfig{});
  EXPECT_EQ(scores, std::vector<int>{3});
  EXPECT_EQ(reloads, 1);

  sub.Dispose();
  GameUtils::RaiseMessage(services::ReloadConfig{});
  EXPECT_EQ(reloads, 1) << "disposing removes the handler";
  GameUtils::RemoveHandler<Score>(id);
  GameUtils::RaiseMessage(Score{4});
  EXPECT_EQ(scores.size(), 1u);

  // Left registered on purpose, so that only the scene unload can remove it.
  GameUtils::AddHandler<Score>([&](const Score& s) { scores.push_back(s.value); });
  const auto router_before = GameUtils::Router();
  eng().scenes().load_scene_now("B");
  GameUtils::RaiseMessage(Score{5});
  EXPECT_EQ(scores.size(), 1u) << "a scene unload clears every handler";
  EXPECT_EQ(GameUtils::Router(), router_before) << "the same router stays resolvable";
  // A handler added after the unload must work on the same router, which shows that it was emptied
  // and not shut down.
  GameUtils::AddHandler<Score>([&](const Score& s) { scores.push_back(s.value); });
  GameUtils::RaiseMessage(Score{6});
  EXPECT_EQ(scores.back(), 6);
}

TEST_F(MessagingTest, AHandlerRemovedDuringDeliveryIsSkipped) {
  std::vector<std::string> calls;
  framework::HandlerId second = 0;
  GameUtils::AddHandler<Score>([&](const Score&) {
    calls.push_back("first");
    // The id is captured by reference because it is known only after the second handler has been
    // added below. Removal takes effect within the delivery already under way.
    GameUtils::RemoveHandler<Score>(second);
  });
  second = GameUtils::AddHandler<Score>([&](const Score&) { calls.push_back("second"); });
  GameUtils::RaiseMessage(Score{1});
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST(Reactive, SubjectAndOneShotResult) {
  framework::Subject<int> subject;
  std::vector<int> got;
  auto a = subject.Subscribe([&](const int& v) { got.push_back(v); });
  subject.OnNext(1);
  a.Dispose();
  subject.OnNext(2);
  EXPECT_EQ(got, std::vector<int>{1});

  framework::AsyncResult<bool> result;
  std::vector<bool> early, late;
  result.Subscribe([&](const bool& v) { early.push_back(v); });
  // The value is held until OnCompleted, which hands it to the early subscriber. The OnNext(false)
  // after completion changes nothing, so the late subscriber still gets true, at once on
  // subscribing.
  result.OnNext(true);
  EXPECT_TRUE(early.empty()) << "nothing before completion";
  result.OnCompleted();
  result.OnNext(false);
  result.Subscribe([&](const bool& v) { late.push_back(v); });
  EXPECT_EQ(early, std::vector<bool>{true});
  EXPECT_EQ(late, std::vector<bool>{true}) << "a late subscriber gets the kept value";
}

TEST(Reactive, TaskEndsOnceAndRunsContinuationsOnTheEndingThread) {
  framework::TaskSource<int> source;
  std::vector<int> seen;
  source.task().ContinueWith([&](const framework::Task<int>& t) { seen.push_back(t.Result()); });
  // The first ending wins: SetResult returns true and runs the waiting continuation, and the later
  // SetError returns false and leaves the result in place.
  EXPECT_TRUE(source.SetResult(4));
  EXPECT_FALSE(source.SetError("late"));
  // The task has already ended, so this continuation runs inside ContinueWith and adds 4 * 10
  // after the first one's 4.
  source.task().ContinueWith([&](const framework::Task<int>& t) { seen.push_back(t.Result() * 10); });
  EXPECT_EQ(seen, (std::vector<int>{4, 40}));
  EXPECT_TRUE(source.task().IsCompletedSuccessfully());
  EXPECT_EQ(framework::Task<int>::FromError("x").Error(), "x");
}

}  // namespace
