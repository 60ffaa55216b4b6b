// The engine every benchmark runs on: a virtual clock, preferences in memory
// and no log echo, so the figures measure the work and not a terminal.
// One per benchmark run or iteration; main thread.
#pragma once

#include <memory>
#include <utility>

#include "engine/core/engine.h"

inline std::unique_ptr<engine::Engine> QuietEngine() {
  engine::EngineConfig cfg;
  cfg.virtual_clock = true;
  cfg.memory_prefs = true;
  cfg.echo_log = false;
  return std::make_unique<engine::Engine>(std::move(cfg));
}
