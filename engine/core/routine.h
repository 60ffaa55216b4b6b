// Timed sequences as C++20 coroutines. A function returning engine::Routine
// may co_await wait_seconds(s), wait_realtime(s), wait_fixed_step(),
// wait_end_of_frame(), wait_until(pred), next_frame() or another Routine.
// Start one with Component::start_routine; it stops with its object.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, Realtime, FixedStep, EndOfFrame, Until };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;          // game or real time to reach, by kind
  int64_t frame = 0;         // frame the wait began (NextFrame resumes on a later one)
  std::function<bool()> predicate;
};

class Routine;

namespace detail {
struct RoutineEntry;  // the scheduler's record of a running top-level routine
}

class Routine {
 public:
  struct promise_type {
    detail::RoutineEntry* entry = nullptr;     // set while scheduled
    std::coroutine_handle<promise_type> parent;  // the routine awaiting this one
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using handle_type = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(handle_type h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  handle_type release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a nested step; the caller resumes when it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(handle_type awaiting) noexcept;
  void await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  handle_type handle_;
};

// Awaitable that parks the current routine until the scheduler's condition holds.
struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) noexcept;
  void await_resume() const noexcept {}
};

WaitAwaiter wait_seconds(float seconds);    // game time (stops while time scale is 0)
WaitAwaiter wait_realtime(float seconds);   // real time, whatever the time scale
WaitAwaiter wait_fixed_step();              // after the next physics step
WaitAwaiter wait_end_of_frame();            // after drawing, before destruction
WaitAwaiter wait_until(std::function<bool()> predicate);  // checked once per frame
WaitAwaiter next_frame();                   // the next frame's routine pass

}  // namespace engine
