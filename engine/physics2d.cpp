/*
 * Gives Physics2D an empty world whose step and callback dispatch do nothing.
 */
#include "engine/physics2d.h"

namespace engine {

struct Physics2D::World {};

Physics2D::Physics2D() : world_(std::make_unique<World>()) {}
Physics2D::~Physics2D() = default;
void Physics2D::step(float) {}
void Physics2D::dispatch_callbacks() {}

}  // namespace engine
