#include "services/platform/worker_thread.h"

namespace services {

WorkerThread::WorkerThread() : state_(std::make_shared<State>()), thread_([s = state_] { loop(s); }) {}

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  if (!thread_.joinable()) return;
  if (!on_worker()) {
    thread_.join();
    return;
  }
  // Destroyed by one of its own jobs: joining would wait for itself. The jobs
  // still queued belong to an owner that is going away, so they run now,
  // while it exists, and the thread ends after the current job returns.
  std::deque<std::function<void()>> rest;
  {
    std::lock_guard lock(state_->mutex);
    rest.swap(state_->jobs);
  }
  for (auto& job : rest) job();
  thread_.detach();
}

void WorkerThread::Post(std::function<void()> job) {
  {
    std::lock_guard lock(state_->mutex);
    state_->jobs.push_back(std::move(job));
  }
  state_->wake.notify_one();
}

void WorkerThread::Drain() {
  if (on_worker()) return;
  std::unique_lock lock(state_->mutex);
  state_->idle.wait(lock, [this] { return state_->jobs.empty() && !state_->busy; });
}

void WorkerThread::loop(const std::shared_ptr<State>& state) {
  State& s = *state;
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.wake.wait(lock, [&s] { return s.stopping || !s.jobs.empty(); });
    if (s.jobs.empty()) {
      if (s.stopping) break;
      continue;
    }
    std::function<void()> job = std::move(s.jobs.front());
    s.jobs.pop_front();
    s.busy = true;
    lock.unlock();
    job();
    // Released before the lock is taken again: what the job held may be the
    // last reference to this worker's owner.
    job = nullptr;
    lock.lock();
    s.busy = false;
    if (s.jobs.empty()) s.idle.notify_all();
  }
  s.idle.notify_all();
}

}  // namespace services
