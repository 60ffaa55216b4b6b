/*
 * Plays clips by number through one gate, PlaySound(), which the named effects and the replay
 * share, so the mute flag, the source check and the range check hold for all of them.
 */
#include "progress/game_manager/sfx_sounds.h"

#include "engine/engine.h"

namespace progress {

void SFXsounds::update() {
  if (!test) return;
  // Cleared before the source is checked, so a replay asked for while the source is off is
  // dropped, not kept for later.
  test = false;
  engine::AudioSource* source = _audioSource.get();
  if (source && source->is_active_and_enabled()) PlaySound(lastSound);
}

void SFXsounds::PlaySound(int whichSound) {
  engine::AudioSource* source = _audioSource.get();
  if (disableSFX || !source || !source->is_active_and_enabled()) return;
  if (whichSound < 0 || whichSound >= static_cast<int>(soundClips.size())) {
    engine::log_warning(engine::cat("SFXsounds: no clip number ", whichSound));
    return;
  }
  lastSound = whichSound;
  source->play_one_shot(soundClips[static_cast<std::size_t>(whichSound)]);
}

void SFXsounds::Crashed() { PlaySound(0); }
void SFXsounds::Honk() { PlaySound(1); }
void SFXsounds::Gasp() { PlaySound(engine::random().value() < 0.6f ? 3 : 2); }
void SFXsounds::BumpSound() { PlaySound(4); }
void SFXsounds::DoorOpen() { PlaySound(5); }

}  // namespace progress
