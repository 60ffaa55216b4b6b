/*
 * Plays clips for AudioSource through the engine's current output, and provides an output that
 * only records what was asked of it. A source tracks one voice in voice_, where 0 means none;
 * play() replaces that voice.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

uint64_t RecordingAudioOutput::play(const std::string& clip, float volume, bool loop) {
  played_.push_back({clip, volume, loop});
  const uint64_t id = next_++;
  // Only looping voices are tracked, so is_playing() is false at once for a one-shot.
  if (loop) looping_.push_back(id);
  return id;
}
void RecordingAudioOutput::stop(uint64_t voice) { std::erase(looping_, voice); }
void RecordingAudioOutput::set_volume(uint64_t, float) {}
bool RecordingAudioOutput::is_playing(uint64_t voice) const {
  return std::find(looping_.begin(), looping_.end(), voice) != looping_.end();
}

static AudioOutput& output() { return Engine::current().audio(); }

void AudioSource::awake() {
  // Reset without stop(), which would end the voice of the source this id was copied from.
  voice_ = 0;  // a clone starts silent
  if (play_on_awake) play();
}

void AudioSource::start() {
  if (play_on_awake && voice_ == 0) play();
}

void AudioSource::on_disable() { stop(); }
void AudioSource::on_destroy() { stop(); }

void AudioSource::play() {
  stop();
  if (clip.empty()) return;
  voice_ = output().play(clip, mute ? 0.0f : volume, loop);
}

void AudioSource::stop() {
  // output() needs a current engine, so without one the id is just dropped.
  if (voice_ != 0 && Engine::current_or_null()) output().stop(voice_);
  voice_ = 0;
}

void AudioSource::play_one_shot(const std::string& c, float scale) {
  if (c.empty() || mute) return;
  // The returned id is discarded, so stop() and later volume changes don't reach this sound.
  // Volume 0.5 with scale 0.5 plays at 0.25.
  output().play(c, volume * scale, false);
}

bool AudioSource::is_playing() const { return voice_ != 0 && output().is_playing(voice_); }

void AudioSource::set_volume(float v) {
  volume = v;
  if (voice_) output().set_volume(voice_, mute ? 0.0f : volume);
}

void AudioSource::set_mute(bool m) {
  mute = m;
  if (voice_) output().set_volume(voice_, mute ? 0.0f : volume);
}

}  // namespace engine
