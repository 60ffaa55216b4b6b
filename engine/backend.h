// The contract between the engine and a platform backend: events in, a frame
// drawn, sound out. The headless backend implements it without a window.
#pragma once

#include <string>

namespace engine {

class Engine;
class AudioOutput;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string name() const = 0;
  // Opens what the backend needs; false with a logged reason when it cannot.
  virtual bool start(Engine&) { return true; }
  // Feeds pending platform events to the engine's input (may ask to quit).
  virtual void poll_events(Engine&) {}
  // Draws the engine's render data.
  virtual void render(Engine&) {}
  virtual AudioOutput& audio() = 0;
  virtual void shutdown(Engine&) {}
};

}  // namespace engine
