/*
 * Records the relative speed of each collision start, so lastImpactSpeed holds just the latest
 * one.
 */
#include "ride/bike/bike_collider.h"

#include "engine/log.h"

namespace ride {

void BikeCollider::on_collision_enter(const engine::Collision3D& collision) {
  lastImpactSpeed = collision.relative_speed;
  engine::log_info(engine::cat("COLLISION WITH VELOCITY OF ", collision.relative_speed));
}

}  // namespace ride
