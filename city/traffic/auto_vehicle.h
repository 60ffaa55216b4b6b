// One car, cyclist or pedestrian of the city traffic: a physics body that
// follows waypoints, steers with a smoothed turn rate, pushes itself forward,
// stops for what its forward rays see, honks or gasps at the rider and, for
// cyclists and pedestrians, goes limp when struck. Spawned and returned by
// the road populator. Main thread: physics step and trigger callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "city/traffic/ai_type.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {
class Rigidbody;
class Animator;
class Mesh;
class MeshFilter;
}  // namespace engine

namespace progress {
class SFXsounds;
}

namespace city {

class CityMaker;
class RoadPopulator;
class TimeOfDay;
class Strikeable;

class AutoVehicle : public engine::Behaviour<AutoVehicle> {
 public:
  engine::Ref<engine::GameObject> currentTarget;
  aiType myAiType = aiType::car;
  bool distributeRaycasts = true;
  std::vector<std::shared_ptr<engine::Mesh>> vehicleMeshes;
  int currentMesh = 0;
  float turnSpeed = 1.0f;
  float moveSpeed = 5.0f;
  float extraMoveSpeedRandom = 50000.0f;
  int extraSpeed = 0;
  float targetDist = 0.0f;
  float rayLen = 5.0f;
  // Layers the obstacle rays see (the templates: agents, parked cars and the rider).
  unsigned rayMask = ~0u;
  std::vector<engine::Ref<engine::GameObject>> raycastPoints;
  glm::vec3 targetSpot{-1.0f, -1.0f, -1.0f};
  int myVehicleIndex = 0;
  engine::Ref<engine::GameObject> _looker;
  engine::Ref<engine::GameObject> player;  // the rider's object (tag "Player", a RiderView)
  engine::Ref<CityMaker> _cityMaker;
  engine::Ref<RoadPopulator> _populator;  // distributionTicks
  engine::Ref<engine::Rigidbody> _rb;
  int xCell = 0, yCell = 0, currentCell = 0;
  float d = 0.0f;
  bool halt = false;
  int xoffset = 1, yoffset = 1;
  bool canRagdoll = true;
  bool ragdollMode = false;
  float ragdollSince = 0.0f;
  engine::Ref<engine::GameObject> nightLights;
  float momentum = 0.6f;
  engine::Ref<engine::MeshFilter> vehicleMesh;
  float lastNightLightCheck = -99.0f;
  engine::Ref<engine::Animator> _anim;
  float currentSpeed = 0.0f;
  bool causeRagdoll = false;
  bool halted = false;
  lockAxis lockWhichAxis = lockAxis::lockXandZ;
  int lastWhichAxis = -1;
  float enabledSince = 0.0f;
  float turnMomentum = 0.0f;
  bool useTurnMomentum = true;
  float playerDist = 0.0f;
  engine::Ref<engine::GameObject> tilter;
  float lastSound = -99.0f;
  float lastRaycast = -99.0f;
  engine::Ref<TimeOfDay> _timeOfDay;
  engine::Ref<progress::SFXsounds> _sfx;
  // The ragdoll's head turns toward the rider while it is near.
  bool useHeadLook = true;
  bool lookingAtRider = false;
  int currentColourIndex = 0;
  int64_t agentId = 0;  // serial given at spawn (the trace names agents by it)

  // Counts for the trace, tests and tools.
  int honks = 0;
  int gasps = 0;
  int ragdollLogs = 0;
  engine::Ref<engine::GameObject> lastObstacle;  // what the last ray that stopped it hit

  void start() override;
  void on_enable() override;
  void fixed_update() override;
  void on_trigger_enter(engine::Collider3D& other) override;
  // Still inside the waypoint it heads for once the start's grace is over: taken then.
  void on_trigger_stay(engine::Collider3D& other) override;

  void RandomizeVehicleMesh();
  void RagdollStrike();
  void LookAtCharacter();
  void PickRandomColour();
  void CheckRaycasts();
  // The agent's cell from its position (the rider's cell formula).
  void UpdateCell();
  // The physics step at an explicit step time (what fixed_update runs).
  void Step(float dt);

  // The ragdoll side on this agent, if any.
  Strikeable* ragdollController() const;

 private:
  void PlayHonk();
  void PlayGasp();
  const class RiderView* Rider();
  bool started_ = false;
  // Looked up once: the component implementing Strikeable, and the rider's view.
  engine::Ref<engine::Component> ragdoll_;
  bool ragdollLooked_ = false;
  engine::Handle riderSeen_;
  engine::Ref<engine::Component> riderView_;
};

}  // namespace city
