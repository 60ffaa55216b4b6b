/*
 * Keeps music going by checking at each update whether the source has stopped and, if so, moving
 * to the next track; start() picks only the first one.
 */
#include "progress/game_manager/soundtrack_audio.h"

#include "engine/engine.h"

namespace progress {

void SoundtrackAudio::start() {
  if (trackList.empty()) return;
  PlayTrack(engine::random().range(0, static_cast<int>(trackList.size())));
}

void SoundtrackAudio::update() {
  engine::AudioSource* source = _audio.get();
  if (trackList.empty() || !source || source->is_playing()) return;
  // With two tracks, 1 goes to (1 + 1) % 2 = 0, back to the first.
  whichTrack = (whichTrack + 1) % static_cast<int>(trackList.size());
  PlayTrack(whichTrack);
}

void SoundtrackAudio::PlayTrack(int i) {
  engine::AudioSource* source = _audio.get();
  if (!source || !source->is_active_and_enabled()) return;
  if (i < 0 || i >= static_cast<int>(trackList.size())) return;
  whichTrack = i;
  source->clip = trackList[static_cast<std::size_t>(i)];
  source->play();
}

}  // namespace progress
