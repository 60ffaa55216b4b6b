// SoundtrackAudio: the ride's music as an endless playlist. Starts on a
// random track, then plays the list in order forever. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace progress {

class SoundtrackAudio : public engine::Behaviour<SoundtrackAudio> {
 public:
  engine::Ref<engine::AudioSource> _audio;  // the music source
  std::vector<std::string> trackList{"ride_music_0", "ride_music_1"};  // clip names
  int whichTrack = 0;

  void start() override;
  // While the source is not playing, the next track (wrapping) is asked for.
  // A disabled source plays nothing, and the index keeps moving every frame.
  void update() override;
  // Plays track i, only while the music source is enabled.
  void PlayTrack(int i);
};

}  // namespace progress
