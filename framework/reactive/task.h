// Task<T>: the result of work that finishes later, possibly on another thread
// (the outside services' fetches and checks). It ends once: completed with a
// value, faulted with a message, or cancelled. Any thread may wait on it,
// poll it or attach continuations; TaskSource<T> is the side that ends it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace framework {

enum class TaskStatus { Running, Completed, Faulted, Canceled };

const char* to_string(TaskStatus status);

// Logs an error a continuation threw (nobody else would see it).
void report_unobserved_task_error(const std::string& what);

template <class T = std::monostate>
class Task {
 public:
  using Continuation = std::function<void(const Task&)>;

  // A task that never ends (no source).
  Task() : state_(std::make_shared<State>()) {}

  TaskStatus Status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  bool IsCompleted() const { return Status() != TaskStatus::Running; }  // ended in any way
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  // The value of a completed task (a default T otherwise).
  T Result() const {
    std::lock_guard lock(state_->mutex);
    return state_->value ? *state_->value : T{};
  }
  std::string Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }

  // Runs `fn` on the thread that ends the task, or at once when it has ended.
  // An exception thrown by `fn` is logged and goes no further.
  void ContinueWith(Continuation fn) const {
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status == TaskStatus::Running) {
        state_->continuations.push_back(std::move(fn));
        return;
      }
    }
    run(fn, *this);
  }

  static Task FromResult(T value) {
    Task t;
    t.finish(TaskStatus::Completed, std::move(value), {});
    return t;
  }
  static Task FromError(std::string message) {
    Task t;
    t.finish(TaskStatus::Faulted, std::nullopt, std::move(message));
    return t;
  }

 private:
  template <class>
  friend class TaskSource;
  struct State {
    mutable std::mutex mutex;
    TaskStatus status = TaskStatus::Running;
    std::optional<T> value;
    std::string error;
    std::vector<Continuation> continuations;
  };
  static void run(const Continuation& fn, const Task& t) {
    try {
      fn(t);
    } catch (const std::exception& e) {
      report_unobserved_task_error(e.what());
    } catch (...) {
      report_unobserved_task_error("unknown exception");
    }
  }
  bool finish(TaskStatus status, std::optional<T> value, std::string error) const {
    std::vector<Continuation> conts;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status != TaskStatus::Running) return false;
      state_->status = status;
      state_->value = std::move(value);
      state_->error = std::move(error);
      conts = std::move(state_->continuations);
      state_->continuations.clear();
    }
    for (const Continuation& c : conts) run(c, *this);
    return true;
  }
  std::shared_ptr<State> state_;
};

template <class T = std::monostate>
class TaskSource {
 public:
  Task<T> task() const { return task_; }
  // Each returns false when the task had already ended.
  bool SetResult(T value = T{}) const { return task_.finish(TaskStatus::Completed, std::move(value), {}); }
  bool SetError(std::string message) const { return task_.finish(TaskStatus::Faulted, std::nullopt, std::move(message)); }
  bool SetCanceled() const { return task_.finish(TaskStatus::Canceled, std::nullopt, {}); }

 private:
  Task<T> task_;
};

using VoidTask = Task<std::monostate>;
using VoidTaskSource = TaskSource<std::monostate>;

}  // namespace framework
