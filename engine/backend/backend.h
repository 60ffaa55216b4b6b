// The contract between the engine and a platform backend: events in, a frame
// drawn, sound out. The headless backend implements it without a window.
#pragma once

#include <string>

namespace engine {

class Engine;
class AudioOutput;

// What a backend can do; the engine and the game decide by these, never by
// the backend's name.
struct BackendCapabilities {
  bool window = false;  // the game runs in a window (SDL's offscreen driver stands in when there is no display)
  bool gl = false;      // frames are drawn with OpenGL and can be read back (screenshots)
  bool audio = false;   // sounds reach a sound device
  bool rumble = false;  // vibration reaches a device (game controllers)
};

class Backend {
 public:
  virtual ~Backend() = default;
  // For log lines only.
  virtual std::string name() const = 0;
  // Known once the backend is made (before start).
  virtual BackendCapabilities capabilities() const = 0;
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
