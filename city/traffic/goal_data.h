// Waypoint data on spawn points and waypoint triggers: the next waypoint an
// agent heads for and which kind of agent follows it. At a junction the
// waypoint holds several ways on and draws the next one after each agent
// takes it. Scene data; main thread.
#pragma once

#include <vector>

#include "city/traffic/ai_type.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace city {

class GoalData : public engine::Behaviour<GoalData> {
 public:
  engine::Ref<engine::GameObject> nextGoal;
  aiType nodeUser = aiType::car;
  // The ways on at a junction (nextGoal is always one of them); empty: one way.
  std::vector<engine::Ref<engine::GameObject>> choices;

  // The waypoint the agent takes now; a junction then draws the next agent's way.
  engine::GameObject* TakeNext();
};

// Stop data for patrolling characters; nothing reads it yet.
class PatrolWaypoint : public engine::Behaviour<PatrolWaypoint> {
 public:
  float StopProbability = 0.5f;
  float StopDuration = 3.0f;
  float StopDurationVariation = 2.0f;
};

}  // namespace city
