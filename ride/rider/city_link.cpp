/*
 * Answers the city maker's questions about a rider by looking up its PlayerController afresh on
 * each call, and writes the start values of a run back into it. An object without that component
 * reads as no rider, level 0 or null, and StartRun leaves it alone. Nothing is cached between
 * calls, so one shared instance in the service table serves whichever rider is passed in.
 */
#include "ride/rider/city_link.h"

#include <memory>

#include "city/grid/ride_link.h"
#include "engine/service_table.h"
#include "ride/camera/camera_rig.h"
#include "ride/looks/outfit_customizer.h"
#include "ride/rider/player_controller.h"

namespace ride {

namespace {

class RiderForCity final : public city::RideLink {
 public:
  bool IsRider(engine::GameObject& rider) override { return rider.get_component<PlayerController>() != nullptr; }
  int CurrentLevel(engine::GameObject& rider) override {
    PlayerController* p = rider.get_component<PlayerController>();
    return p ? p->currentLevel : 0;
  }
  engine::GameObject* VehicleTilt(engine::GameObject& rider) override {
    PlayerController* p = rider.get_component<PlayerController>();
    return p ? p->vehicleTiltNull.get() : nullptr;
  }
  engine::GameObject* CameraRig(engine::GameObject& rider) override {
    PlayerController* p = rider.get_component<PlayerController>();
    ride::CameraRig* rig = p ? p->camRig.get() : nullptr;
    return rig ? &rig->game_object() : nullptr;
  }
  void StartRun(engine::GameObject& rider, float workDistance) override {
    if (PlayerController* p = rider.get_component<PlayerController>()) {
      p->startingWorkDistance = workDistance;
      p->quitYourJob = false;
    }
  }
  void DressAtRandom(engine::Component& outfit) override {
    // The interface passes a plain Component, so the cast picks out the ride's own outfit type; a
    // component of another type is left as it is.
    if (auto* o = dynamic_cast<OutfitCustomizer*>(&outfit)) o->Randomize();
  }
};

}  // namespace

void InstallRideLinks() { engine::service_table().install<city::RideLink>(std::make_shared<RiderForCity>()); }

}  // namespace ride
