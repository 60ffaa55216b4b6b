/*
 * Feeds GPU skinning from three sides: GLSL that blends bone matrices, a per-mesh buffer of joints
 * and weights, and a buffer texture holding the matrices. Each draw picks its slice of that
 * texture through the first-bone and bone-count uniforms, so one upload can serve many draws. The
 * palette must be uploaded before it is bound.
 */
#include "engine/backend/internal/gl_skinning.h"

namespace engine {

// Instances have consecutive blocks of bones: with u_first_bone 10, u_bone_count 20, instance 2
// and joint 3, the bone is 53 and its columns are texels 212 to 215.
const char* const kSkinningGlsl = R"(
layout(location = 9) in vec4 a_joints;
layout(location = 10) in vec4 a_weights;
uniform samplerBuffer u_bones;
uniform int u_bone_count;
uniform int u_first_bone;
mat4 bone(float joint) {
  int b = (u_first_bone + gl_InstanceID * u_bone_count + int(joint)) * 4;
  return mat4(texelFetch(u_bones, b), texelFetch(u_bones, b + 1), texelFetch(u_bones, b + 2),
              texelFetch(u_bones, b + 3));
}
mat4 skin_matrix() {
  if (u_bone_count == 0) return mat4(1.0);
  return a_weights.x * bone(a_joints.x) + a_weights.y * bone(a_joints.y) + a_weights.z * bone(a_joints.z) +
         a_weights.w * bone(a_joints.w);
}
)";

void upload_skin_attributes(GLuint vao, GLuint& buffer, const Mesh& mesh) {
  const size_t n = mesh.positions.size();
  std::vector<glm::vec4> data(n * 2, glm::vec4(0));
  for (size_t i = 0; i < n; ++i) {
    data[i * 2] = i < mesh.joints.size() ? glm::vec4(mesh.joints[i]) : glm::vec4(0);
    // A vertex without weights follows its first joint fully; all-zero weights would collapse it
    // to the origin.
    data[i * 2 + 1] = i < mesh.weights.size() ? mesh.weights[i] : glm::vec4(1, 0, 0, 0);
  }
  glBindVertexArray(vao);
  if (!buffer) glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(glm::vec4)), data.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4), nullptr);
  glEnableVertexAttribArray(10);
  // Each vertex takes 32 bytes, joints in the first 16 and weights in the next 16, hence this
  // offset.
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec4),
                        reinterpret_cast<const void*>(sizeof(glm::vec4)));
  glBindVertexArray(0);
}

void GlBonePalette::upload(const std::vector<glm::mat4>& bones) {
  if (!buffer_) {
    glGenBuffers(1, &buffer_);
    glGenTextures(1, &texture_);
  }
  glBindBuffer(GL_TEXTURE_BUFFER, buffer_);
  // Never empty, so the texture always has storage to point at.
  const glm::mat4 identity(1.0f);
  const glm::mat4* data = bones.empty() ? &identity : bones.data();
  const size_t count = bones.empty() ? 1 : bones.size();
  glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(count * sizeof(glm::mat4)), data, GL_STREAM_DRAW);
  glBindTexture(GL_TEXTURE_BUFFER, texture_);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, buffer_);
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

void GlBonePalette::bind(GLuint program, GLint sampler, int unit) const {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_BUFFER, texture_);
  glActiveTexture(GL_TEXTURE0);
  // glUniform1i writes to the current program, so this must come first; the program stays current
  // afterwards.
  glUseProgram(program);
  glUniform1i(sampler, unit);
}

void GlBonePalette::release() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  // Zeroed names make a later upload() create new objects.
  buffer_ = texture_ = 0;
}

void SkinningUniforms::locate(GLuint program) {
  bones = glGetUniformLocation(program, "u_bones");
  bone_count = glGetUniformLocation(program, "u_bone_count");
  first_bone = glGetUniformLocation(program, "u_first_bone");
}

// The program that locate() was given must be current here.
void SkinningUniforms::set(const DrawItem3D& item) const {
  glUniform1i(bone_count, static_cast<GLint>(item.bone_count));
  glUniform1i(first_bone, static_cast<GLint>(item.first_bone));
}

}  // namespace engine
