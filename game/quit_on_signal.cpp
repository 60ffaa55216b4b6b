#include "game/quit_on_signal.h"

#include <csignal>

#include "engine/engine.h"

namespace game {

namespace {

// A signal handler may only set a flag of this type; the frame loop reads it.
// It is process state by nature (the signal belongs to the process), so it
// lives outside the engine.
volatile std::sig_atomic_t quit_signal = 0;

extern "C" void on_quit_signal(int) { quit_signal = 1; }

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

void install_quit_on_signal() {
  quit_signal = 0;
  std::signal(SIGINT, on_quit_signal);
  std::signal(SIGTERM, on_quit_signal);
  engine::GameObject* watcher = engine::create_object("QuitOnSignal");
  watcher->add_component<QuitOnSignal>();
  engine::dont_destroy_on_load(*watcher);
}

}  // namespace game
