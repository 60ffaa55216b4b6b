// WorkerThread: one background thread that runs posted jobs in order. The
// outside services' desktop implementations do their slow work here. Jobs may
// be posted from any thread; the destructor lets the running job finish,
// runs the rest with stopping() true (so they can cancel) and joins. It may
// also run on the worker itself (a job dropping the last reference to its
// owner): then the rest run at once and the thread ends on its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace services {

class WorkerThread {
 public:
  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(std::function<void()> job);
  // True once the owner is going away: long jobs should give up.
  bool stopping() const { return state_->stopping.load(); }
  // Blocks until every job posted so far has run (tests and shutdown).
  void Drain();
  bool on_worker() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  // Shared with the thread, so a thread left to finish by itself never
  // touches a destroyed WorkerThread.
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    std::atomic<bool> stopping{false};
  };
  static void loop(const std::shared_ptr<State>& state);
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace services
