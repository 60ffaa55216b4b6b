// The worker thread behind the desktop services, and the services that own
// one, while their owner goes away: from another thread, or from one of the
// worker's own jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

#include "services/platform/push_messaging.h"
#include "services/platform/worker_thread.h"

namespace {

using services::WorkerThread;

TEST(WorkerThread, DestroyedFromAnotherThreadRunsTheRestWithStoppingSet) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> ran{0};
  std::atomic<int> saw_stopping{0};
  {
    WorkerThread w;
    w.Post([released, &ran] {
      released.wait();
      ++ran;
    });
    for (int i = 0; i < 3; ++i) {
      w.Post([&w, &ran, &saw_stopping] {
        ++ran;
        saw_stopping += w.stopping();
      });
    }
    // The destructor blocks until the first job is let go.
    std::thread releaser([&release] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      release.set_value();
    });
    releaser.detach();
  }
  EXPECT_EQ(ran, 4);
  EXPECT_EQ(saw_stopping, 3);
}

TEST(WorkerThread, DestroyedByItsOwnJobEndsWithoutWaitingForItself) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::atomic<bool> later_saw_stopping{false};

  auto w = std::make_shared<WorkerThread>();
  WorkerThread* raw = w.get();
  // The job holds the last reference once the owner lets go below; dropping
  // it on the worker destroys the worker there.
  w->Post([keep = w, released] { released.wait(); });
  w->Post([raw, &later_saw_stopping, &done] {
    later_saw_stopping = raw->stopping();
    done.set_value();
  });
  w.reset();
  release.set_value();
  ASSERT_EQ(finished.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_TRUE(later_saw_stopping) << "the job queued behind ran with stopping() set";
}

// Teardown right after the first subscription: the token job may run while
// the service is being destroyed.
TEST(DesktopPushMessaging, TeardownDuringTheTokenJobIsSafe) {
  for (int i = 0; i < 200; ++i) {
    std::atomic<int> tokens{0};
    {
      services::DesktopPushMessaging push;
      push.SubscribeTokenReceived([&tokens](const std::string& token) {
        EXPECT_EQ(token.size(), 32u);
        ++tokens;
      });
    }
    EXPECT_LE(tokens, 1);
  }
  services::DesktopPushMessaging push;
  std::atomic<int> tokens{0};
  push.SubscribeTokenReceived([&tokens](const std::string&) { ++tokens; });
  push.SubscribeTokenReceived([&tokens](const std::string&) { ++tokens; });
  push.Drain();
  EXPECT_EQ(tokens, 1) << "one token, to the first subscriber";
}

}  // namespace
