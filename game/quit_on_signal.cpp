#include "game/quit_on_signal.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "engine/core/engine.h"

namespace game {

namespace {

// A signal handler may only set a flag of this type; the frame loop reads it.
// It is process state by nature (the signal belongs to the process), so it
// lives outside the engine.
volatile std::sig_atomic_t quit_signal = 0;

void say(const char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  ssize_t r = ::write(2, text, n);
  (void)r;
}

extern "C" void on_quit_signal(int sig) {
  if (quit_signal) {
    say("inkride: a second signal; ending at once\n");
    ::_exit(128 + sig);
  }
  quit_signal = sig;
  // Only async-signal-safe calls here: the alarm ends the process if the
  // quit path never runs.
  ::alarm(kQuitGraceSeconds);
}

extern "C" void on_grace_over(int) {
  say("inkride: the quit asked for by a signal did not finish in time; ending at once\n");
  ::_exit(128 + (quit_signal ? quit_signal : SIGTERM));
}

class QuitOnSignal : public engine::Behaviour<QuitOnSignal> {
 public:
  void update() override {
    if (quit_signal && !engine::app().quit_requested()) {
      engine::log_info("Quit requested by a signal; saving and closing");
      engine::app().quit();
    }
  }
};

}  // namespace

void install_signal_handlers() {
  quit_signal = 0;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_quit_signal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sa.sa_handler = on_grace_over;
  sigaction(SIGALRM, &sa, nullptr);
}

void install_quit_on_signal() {
  engine::GameObject* watcher = engine::create_object("QuitOnSignal");
  watcher->add_component<QuitOnSignal>();
  engine::dont_destroy_on_load(*watcher);
}

}  // namespace game
