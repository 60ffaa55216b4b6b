// RideLink: what the city maker asks of the ride when it places the rider on
// a new city (the rider's checkpoint, lean pivot, camera rig and run state)
// and when it dresses the destination's character. The ride (above this
// layer) installs it in the engine's service table; without one the rider
// object is only moved to the spawn point. Main thread only.
#pragma once

#include <memory>

#include "engine/object.h"

namespace city {

class RideLink {
 public:
  virtual ~RideLink() = default;
  // Whether `rider` carries the rider component.
  virtual bool IsRider(engine::GameObject& rider) = 0;
  // The rider's story checkpoint (the city picks the spawn itself only on 0 and 1).
  virtual int CurrentLevel(engine::GameObject& rider) = 0;
  // The lean pivot of the bike's visuals, or null.
  virtual engine::GameObject* VehicleTilt(engine::GameObject& rider) = 0;
  // The object of the rider's camera rig, or null.
  virtual engine::GameObject* CameraRig(engine::GameObject& rider) = 0;
  // A new run: the distance from the spawn point to the first destination.
  virtual void StartRun(engine::GameObject& rider, float workDistance) = 0;
  // A random look for a character's outfit component.
  virtual void DressAtRandom(engine::Component& outfit) = 0;
};

// The service table's link, or null when the ride installed none.
std::shared_ptr<RideLink> ride_link();

}  // namespace city
