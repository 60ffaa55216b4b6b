// GPU skinning for the 3D renderer: the vertex shaders' bone lookup (a
// texture buffer of the frame's bone matrices, four texels each), the
// per-vertex joint and weight buffer of a skinned mesh, and the per-draw
// uniforms. Needs a current GL context; main thread only.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include <glm/glm.hpp>

#include "engine/render3d/render3d_frame.h"

namespace engine {

// GLSL (after the #version line): a_joints at location 9, a_weights at 10,
// u_bones, u_bone_count (0: not skinned), u_first_bone, and
// skin_matrix() for the vertex of this instance.
extern const char* const kSkinningGlsl;

// The vertex attributes of a skinned mesh: joints then weights, bound to the
// bound vertex array. `buffer` is made on first use.
void upload_skin_attributes(GLuint vao, GLuint& buffer, const Mesh& mesh);

class GlBonePalette {
 public:
  void upload(const std::vector<glm::mat4>& bones);
  // Binds the palette to texture `unit` and points `sampler` of `program` at it.
  void bind(GLuint program, GLint sampler, int unit) const;
  void release();

 private:
  GLuint buffer_ = 0, texture_ = 0;
};

// Uniform locations of one program.
struct SkinningUniforms {
  GLint bones = -1, bone_count = -1, first_bone = -1;
  void locate(GLuint program);
  void set(const DrawItem3D& item) const;
};

}  // namespace engine
