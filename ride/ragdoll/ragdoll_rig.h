// Rigs a copy of the generated person (humanoid.glb: Hips > Spine > Neck >
// Head, arms under the spine, legs under the hips) as a ragdoll: one body and
// one box per limb (eleven limbs, sized to the person's blocks, the hand in
// the forearm's box and the foot in the shin's), cone-twist joints at the
// spine, neck, shoulders and hips and hinges at the elbows and knees, so a
// fallen person bends only the ways a body bends; a carrying body with an
// upright capsule, and the RagdollController that switches them.
// Main thread only.
#pragma once

#include <string_view>

#include "engine/core/object.h"

namespace engine {
class Rigidbody;
}

namespace ride {

class RagdollController;

// The limbs in the order of the controller's arrays.
inline constexpr std::string_view kRagdollLimbs[] = {
    "Hips",
    "Hips/Spine",
    "Hips/Spine/Neck/Head",
    "Hips/Spine/UpperArm.L",
    "Hips/Spine/UpperArm.L/LowerArm.L",
    "Hips/Spine/UpperArm.R",
    "Hips/Spine/UpperArm.R/LowerArm.R",
    "Hips/UpperLeg.L",
    "Hips/UpperLeg.L/LowerLeg.L",
    "Hips/UpperLeg.R",
    "Hips/UpperLeg.R/LowerLeg.R",
};
inline constexpr int kRagdollLimbCount = 11;

// How far the knees and elbows may bend from straight (degrees); they never
// bend the other way.
inline constexpr float kKneeBendLimit = 140;
inline constexpr float kElbowBendLimit = 135;

// Adds the limbs, joints, carrier and controller to `person` (the root of a
// humanoid copy, its Animator on the root). The carrier is `carrier` when
// given (a traffic agent's body on the agent above the person, with its own
// colliders), else the person's own Rigidbody when it has one, else a new
// 70 kg body kept upright on a capsule. Null (and one error line) when a
// limb is missing.
RagdollController* RigRagdoll(engine::GameObject& person, engine::Rigidbody* carrier = nullptr);

}  // namespace ride
