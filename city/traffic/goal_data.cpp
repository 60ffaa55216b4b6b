/*
 * Hands an agent the way drawn earlier, then draws at random the one the next agent gets.
 */
#include "city/traffic/goal_data.h"

#include "engine/core/random.h"

namespace city {

engine::GameObject* GoalData::TakeNext() {
  engine::GameObject* taken = nextGoal.get();
  if (choices.size() > 1) nextGoal = choices[static_cast<size_t>(engine::random().range(0, static_cast<int>(choices.size())))];
  return taken;
}

}  // namespace city
