// The data folder lock: one holder at a time, across processes and within
// one, and given back by the OS when its holder dies without letting go.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/data_folder_lock.h"
#include "tests/support/temp_dir.h"

namespace {

using Result = engine::DataFolderLock::Result;

TEST(DataFolderLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  testsupport::TempDir dir;
  const auto folder = dir.path() / "new" / "data";  // made on the way
  std::string error;
  engine::DataFolderLock first, second;
  ASSERT_EQ(first.acquire(folder, error), Result::Taken) << error;
  EXPECT_TRUE(std::filesystem::exists(folder / engine::DataFolderLock::kFileName));
  EXPECT_EQ(second.acquire(folder, error), Result::Busy);
  EXPECT_EQ(error, "process " + std::to_string(getpid()));
  EXPECT_FALSE(second.held());

  engine::DataFolderLock other_folder;
  EXPECT_EQ(other_folder.acquire(dir.path() / "other", error), Result::Taken) << "folders are locked one by one";

  first.release();
  EXPECT_EQ(second.acquire(folder, error), Result::Taken) << error;
}

TEST(DataFolderLock, AKilledHolderLeavesTheFolderFree) {
  testsupport::TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::DataFolderLock lock;
    std::string error;
    const char ok = lock.acquire(dir.path(), error) == Result::Taken ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(3);
    pause();  // until killed, the lock still held
    _exit(0);
  }
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 'y');

  engine::DataFolderLock lock;
  std::string error;
  EXPECT_EQ(lock.acquire(dir.path(), error), Result::Busy);
  EXPECT_EQ(error, "process " + std::to_string(child));
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(lock.acquire(dir.path(), error), Result::Taken) << error;
}

TEST(DataFolderLock, AFolderThatCannotHoldTheFileFails) {
  testsupport::TempDir dir;
  // A plain file where the folder should be.
  const auto blocked = dir.path() / "file";
  std::FILE* f = std::fopen(blocked.c_str(), "w");
  ASSERT_TRUE(f);
  std::fclose(f);
  engine::DataFolderLock lock;
  std::string error;
  EXPECT_EQ(lock.acquire(blocked, error), Result::Failed);
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  EXPECT_FALSE(lock.held());
}

}  // namespace
