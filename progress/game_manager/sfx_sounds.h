// SFXsounds: the ride's sound effects, played by number on one source over
// whatever is playing. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace progress {

class SFXsounds : public engine::Behaviour<SFXsounds> {
 public:
  bool disableSFX = false;               // set by the ride settings
  // 0 crash, 1 horn, 2 and 3 gasp, 4 bump, 5 car door (the clips the game ships).
  std::vector<std::string> soundClips{"crash", "horn", "gasp_0", "gasp_1", "bump", "car_door"};
  engine::Ref<engine::AudioSource> _audioSource;
  int lastSound = 0;
  bool test = false;                     // replay the last sound once

  // A replay asked for through `test` runs here.
  void update() override;
  // Nothing while disableSFX is set or the source is disabled; a number
  // without a clip is logged and skipped.
  void PlaySound(int whichSound);
  void Crashed();
  void Honk();
  // Clip 3 with probability 0.6, else clip 2.
  void Gasp();
  void DoorOpen();
  void BumpSound();
};

}  // namespace progress
