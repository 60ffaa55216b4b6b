// WorkerThread: one background thread that runs posted jobs in order. The
// outside services' desktop implementations do their slow work here. Jobs may
// be posted from any thread; the destructor lets the running job finish,
// runs the rest with stopping() true (so they can cancel) and joins.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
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
  bool stopping() const { return stopping_.load(); }
  // Blocks until every job posted so far has run (tests and shutdown).
  void Drain();
  bool on_worker() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void loop();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace services
