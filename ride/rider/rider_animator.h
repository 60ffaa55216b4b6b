// The rider avatar's animation controller as the ride model drives it: a
// state played at a normalised time, a float parameter and a playback speed.
// A stand-in that records what it is asked until the characters land. Main
// thread only.
#pragma once

#include <map>
#include <string>

#include "engine/object.h"

namespace ride {

class RiderAnimator : public engine::Behaviour<RiderAnimator> {
 public:
  std::string state;          // last state played
  float normalizedTime = 0;   // of that state
  float speed = 1;
  std::map<std::string, float> floats;

  void Play(const std::string& s, float normalized_time) {
    state = s;
    normalizedTime = normalized_time;
  }
  void SetFloat(const std::string& name, float v) { floats[name] = v; }
};

}  // namespace ride
