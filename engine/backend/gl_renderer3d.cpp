/*
 * Draws the 3D passes of a frame with lit, unlit and blended materials, sun shadows and skinning.
 * prepare() must run first for each frame: it brings the GPU copies of meshes and bones up to date
 * and renders the cameras that have a target texture. draw_screen() then renders the other passes
 * into the framebuffer it is given and leaves the state ready for 2D drawing. Both go through
 * draw_pass(), which has draw_shadows() fill the shadow map when needed and uploads textures on
 * first use. Impl keeps the GPU copies from one frame to the next.
 */
#include "engine/backend/gl_renderer3d.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/internal/gl_program.h"
#include "engine/backend/internal/gl_skinning.h"
#include "engine/assets/image_io.h"
#include "engine/core/log.h"
#include "engine/render2d/texture2d.h"

namespace engine {

namespace {

// Both vertex shaders are completed by the skinning lookup (gl_skinning.h).
const char* kVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 8) in vec2 a_uv2;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_model;  // per instance, or a constant
uniform mat4 u_view_projection;
uniform mat4 u_light_view_projection;
uniform vec4 u_uv_transform;  // xy scale, zw offset
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_emission_uv;
out vec4 v_color;
out vec4 v_light;
uniform int u_emission_uv;  // the emission map's uv set
void main() {
  mat4 skin = skin_matrix();
  vec4 world = a_model * (skin * vec4(a_pos, 1.0));
  v_world = world.xyz;
  v_normal = transpose(inverse(mat3(a_model))) * (mat3(skin) * a_normal);
  v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
  v_emission_uv = u_emission_uv == 1 ? a_uv2 : a_uv;
  v_color = a_color;
  v_light = u_light_view_projection * world;
  gl_Position = u_view_projection * world;
}
)";

// mode 0: lit, 1: unlit, 2: transparent (unlit, blended).
const char* kFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_emission_uv;
in vec4 v_color;
in vec4 v_light;
uniform int u_mode;
uniform sampler2D u_tex;
uniform sampler2DShadow u_shadow_map;
uniform vec4 u_color;
uniform vec4 u_tint;
uniform vec3 u_emission;
uniform int u_emission_map;  // 1: u_emission_tex says what glows
uniform sampler2D u_emission_tex;
uniform vec3 u_ambient;
uniform vec3 u_sun_dir;    // the way the light travels
uniform vec3 u_sun_color;  // times intensity
uniform float u_shadow_strength;
uniform int u_shadows;     // this draw receives shadows
uniform float u_shadow_texel;
uniform vec3 u_eye;
uniform int u_fog;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform float u_fade;
out vec4 frag;

float shadow_visibility(vec3 n) {
  vec3 p = v_light.xyz / v_light.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // A slope-scaled bias against acne, then a 3x3 filtered lookup for soft edges.
  float slope = 1.0 - clamp(dot(n, -u_sun_dir), 0.0, 1.0);
  float z = p.z - u_shadow_texel * (1.5 + 4.0 * slope);
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      sum += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * u_shadow_texel, z));
  return sum / 9.0;
}

void main() {
  if (u_fade < 1.0) {
    // Ordered dither, so a fading object needs no sorting.
    ivec2 c = ivec2(gl_FragCoord.xy) & 3;
    int i = c.x + c.y * 4;
    int bayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    if ((float(bayer[i]) + 0.5) / 16.0 > u_fade) discard;
  }
  vec4 tex = texture(u_tex, v_uv);
  vec4 base = u_color * tex * v_color;
  vec3 rgb;
  if (u_mode == 0) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -u_sun_dir), 0.0);
    float vis = 1.0;
    if (u_shadows == 1 && ndl > 0.0) vis = shadow_visibility(n);
    float atten = mix(1.0, vis, u_shadow_strength);
    vec3 glow = u_emission_map == 1 ? texture(u_emission_tex, v_emission_uv).rgb : tex.rgb;
    rgb = base.rgb * (u_ambient + u_sun_color * ndl * atten) + u_emission * glow;
  } else {
    base *= u_tint;
    rgb = base.rgb;
  }
  if (u_fog == 1) {
    float d = length(v_world - u_eye) * u_fog_density;
    float f = clamp(exp(-d * d), 0.0, 1.0);
    rgb = mix(u_fog_color, rgb, f);
  }
  frag = vec4(rgb, u_mode == 2 ? base.a : 1.0);
}
)";

// Repeats the position math of kVertex with the light's matrix, so a posed mesh and its shadow
// agree. It keeps locations 0 and 4, which lets the shadow pass draw from the same vertex arrays
// as the colour pass.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 4) in mat4 a_model;
uniform mat4 u_light_view_projection;
void main() { gl_Position = u_light_view_projection * a_model * (skin_matrix() * vec4(a_pos, 1.0)); }
)";

// GLSL wants #version before any other code, so the bodies leave it out and it is put in front
// here, followed by the code behind skin_matrix().
std::string with_skinning(const char* body) { return std::string("#version 330 core\n") + kSkinningGlsl + body; }

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Frames a GPU copy may stay unused before it is freed (culled chunks come
// back into view often; a mesh that is gone never does).
constexpr int kKeepFrames = 300;

}  // namespace

// Buffers of one mesh. version is the Mesh version last uploaded and used the frame number it last
// appeared in; prepare() compares them to decide on uploads and on freeing.
struct GlRenderer3D::GpuMesh {
  GLuint vao = 0, pos = 0, normal = 0, uv = 0, index = 0;
  GLuint skin = 0;  // joints and weights of a skinned mesh
  uint32_t version = 0;
  int64_t used = 0;
};

struct GlRenderer3D::GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  int64_t used = 0;
};

// What stays on the GPU between frames, with the bookkeeping to find it again. Destroying the
// struct does not free the GL names held here as plain numbers, so release() deletes them before
// it resets impl_.
struct GlRenderer3D::Impl {
  GLuint program = 0, shadow_program = 0;
  // Uniform locations of program. init() fills them by position, so a field added here needs its
  // loc() call at the same place in that list.
  struct {
    GLint view_projection, light_view_projection, uv_transform, mode, tex, shadow_map, color, tint, emission, ambient,
        sun_dir, sun_color, shadow_strength, shadows, shadow_texel, eye, fog, fog_color, fog_density, fade,
        emission_map, emission_tex, emission_uv;
  } u{};
  GLint shadow_u_light = -1;
  SkinningUniforms skinning, shadow_skinning;
  GlBonePalette bones;
  GLuint white = 0;
  GLuint instance_buffer = 0, color_buffer = 0;
  // The streaming copy for meshes that live one frame (trails).
  GpuMesh stream;
  GLuint shadow_fbo = 0, shadow_tex = 0;
  int shadow_size = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTarget> targets;
  struct FileTexture {
    GLuint id = 0;
  };
  std::unordered_map<std::string, FileTexture> files;
  // Files that could not be read are noted so that they are not tried and logged again for every
  // draw.
  std::set<std::string> failed_files;
  struct CpuTexture {
    GLuint id = 0;
    // Weak, so the cache does not keep a texture alive; prepare() deletes the GL copy once the
    // owners have let go. That also removes the entry before a new texture at the same address
    // could be taken for the old one.
    std::weak_ptr<Texture2D> source;
    int64_t used = 0;
  };
  std::unordered_map<const Texture2D*, CpuTexture> cpu_textures;
  std::unordered_set<uint64_t> transient;
  int64_t frame = 0;
};

GlRenderer3D::GlRenderer3D() = default;
GlRenderer3D::~GlRenderer3D() = default;

namespace {

// The vertex array records the buffers and their layout while they are still empty; fill() later
// replaces the data without touching the layout. Locations 3 (colour) and 4 to 7 (model matrix)
// stay disabled, since they are set for each draw.
void make_vao(GLuint& vao, GLuint& pos, GLuint& normal, GLuint& uv, GLuint& index) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &pos);
  glGenBuffers(1, &normal);
  glGenBuffers(1, &uv);
  glGenBuffers(1, &index);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, pos);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, normal);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  // Both uv sets in one buffer, interleaved: the first, then the second.
  glBindBuffer(GL_ARRAY_BUFFER, uv);
  glEnableVertexAttribArray(2);
  // The stride is 16 bytes: vertex i has its first uv at 16 * i and its second at 16 * i + 8.
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec2), nullptr);
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(glm::vec2), reinterpret_cast<const void*>(sizeof(glm::vec2)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index);
  glBindVertexArray(0);
}

// Uploads a mesh, making normals and uvs as long as the positions so that GL does not read past a
// buffer. Callers bind vertex array 0 first: the index bind below would otherwise replace the
// index buffer of whichever array is bound.
void fill(GLuint pos, GLuint normal, GLuint uv, GLuint index, const Mesh& m, GLenum usage) {
  const size_t n = m.positions.size();
  std::vector<glm::vec3> normals = m.normals;
  // Missing normals point up and surplus ones are cut: 2 normals for 3 positions give the third
  // (0, 1, 0).
  normals.resize(n, glm::vec3(0, 1, 0));
  std::vector<glm::vec2> uvs(n * 2, glm::vec2(0));
  for (size_t i = 0; i < n; ++i) {
    if (i < m.uvs.size()) uvs[i * 2] = m.uvs[i];
    // Without a second set the first stands in.
    uvs[i * 2 + 1] = i < m.uvs2.size() ? m.uvs2[i] : uvs[i * 2];
  }
  glBindBuffer(GL_ARRAY_BUFFER, pos);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(glm::vec3)), m.positions.data(), usage);
  glBindBuffer(GL_ARRAY_BUFFER, normal);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(glm::vec3)), normals.data(), usage);
  glBindBuffer(GL_ARRAY_BUFFER, uv);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uvs.size() * sizeof(glm::vec2)), uvs.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), usage);
}

// Leaves the skin buffer alone; callers with a skinned mesh delete that one themselves.
void free_mesh(GLuint& vao, GLuint& pos, GLuint& normal, GLuint& uv, GLuint& index) {
  const GLuint buffers[] = {pos, normal, uv, index};
  glDeleteBuffers(4, buffers);
  glDeleteVertexArrays(1, &vao);
  vao = pos = normal = uv = index = 0;
}

}  // namespace

bool GlRenderer3D::init(std::string& error) {
  impl_ = std::make_unique<Impl>();
  Impl& d = *impl_;
  d.program = link_gl_program(with_skinning(kVertex).c_str(), kFragment, "3D", error);
  if (!d.program) return false;
  d.shadow_program = link_gl_program(with_skinning(kShadowVertex).c_str(), kShadowFragment, "3D shadow", error);
  if (!d.shadow_program) return false;
  d.skinning.locate(d.program);
  d.shadow_skinning.locate(d.shadow_program);
  auto loc = [&](const char* name) { return glGetUniformLocation(d.program, name); };
  d.u = {loc("u_view_projection"), loc("u_light_view_projection"), loc("u_uv_transform"), loc("u_mode"),
         loc("u_tex"), loc("u_shadow_map"), loc("u_color"), loc("u_tint"), loc("u_emission"), loc("u_ambient"),
         loc("u_sun_dir"), loc("u_sun_color"), loc("u_shadow_strength"), loc("u_shadows"), loc("u_shadow_texel"),
         loc("u_eye"), loc("u_fog"), loc("u_fog_color"), loc("u_fog_density"), loc("u_fade"),
         loc("u_emission_map"), loc("u_emission_tex"), loc("u_emission_uv")};
  d.shadow_u_light = glGetUniformLocation(d.shadow_program, "u_light_view_projection");
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &d.white);
  glBindTexture(GL_TEXTURE_2D, d.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The filter must be one without mipmaps: GL's default would make this single-level texture
  // incomplete, and it would not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenBuffers(1, &d.instance_buffer);
  glGenBuffers(1, &d.color_buffer);
  make_vao(d.stream.vao, d.stream.pos, d.stream.normal, d.stream.uv, d.stream.index);
  ready_ = true;
  return true;
}

// Gives 0 until a pass has drawn into that target. A size change in prepare() deletes the texture
// and makes another, so fetch the name for each frame instead of keeping it.
uint32_t GlRenderer3D::render_texture(uint64_t id) const {
  if (!impl_) return 0;
  auto it = impl_->targets.find(id);
  return it == impl_->targets.end() ? 0 : it->second.color;
}

// The steps build on one another: transient ids are known before meshes are uploaded, and meshes
// and bones are in place before the first pass is drawn. The counters restart here, so they cover
// this call and the draw_screen() calls up to the next one.
void GlRenderer3D::prepare(const Frame3D& frame) {
  draw_calls_ = 0;
  shadow_draw_calls_ = 0;
  if (!ready_) return;
  Impl& d = *impl_;
  ++d.frame;
  d.transient.clear();
  for (const auto& m : frame.transient_meshes) d.transient.insert(m->id());
  // Meshes: upload new or changed ones, free those unused for a while.
  for (const CameraPass3D& pass : frame.passes)
    for (const auto* list : {&pass.opaque, &pass.transparent, &pass.shadow_casters})
      for (const DrawItem3D& it : *list) {
        // Transient meshes get no lasting copy here; draw_pass() streams them. Without such a
        // copy, draw_shadows() skips them and they cast no shadow.
        if (d.transient.count(it.mesh->id())) continue;
        GpuMesh& g = d.meshes[it.mesh->id()];
        if (!g.vao) {
          make_vao(g.vao, g.pos, g.normal, g.uv, g.index);
          // A new entry gets a version that differs from the mesh's, which forces the upload just
          // below: mesh at 5, entry at 6.
          g.version = it.mesh->version() + 1;
        }
        if (g.version != it.mesh->version()) {
          glBindVertexArray(0);
          fill(g.pos, g.normal, g.uv, g.index, *it.mesh, GL_STATIC_DRAW);
          if (it.mesh->skinned()) upload_skin_attributes(g.vao, g.skin, *it.mesh);
          g.version = it.mesh->version();
        }
        g.used = d.frame;
      }
  for (auto it = d.meshes.begin(); it != d.meshes.end();) {
    // A mesh last seen in frame 100 is kept through frame 400 and freed in 401, when 301 exceeds
    // kKeepFrames. If it comes back later, it is uploaded as new.
    if (d.frame - it->second.used > kKeepFrames) {
      if (it->second.skin) glDeleteBuffers(1, &it->second.skin);
      free_mesh(it->second.vao, it->second.pos, it->second.normal, it->second.uv, it->second.index);
      it = d.meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = d.cpu_textures.begin(); it != d.cpu_textures.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = d.cpu_textures.erase(it);
    } else {
      ++it;
    }
  }
  d.bones.upload(frame.bones);
  // Cameras that draw into textures go first, so the screen can show them.
  for (const CameraPass3D& pass : frame.passes) {
    if (!pass.target) continue;
    GpuTarget& t = d.targets[pass.target->id()];
    if (!t.fbo || t.width != pass.size.x || t.height != pass.size.y) {
      if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
      }
      t.width = pass.size.x;
      t.height = pass.size.y;
      glGenTextures(1, &t.color);
      glBindTexture(GL_TEXTURE_2D, t.color);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
      glGenFramebuffers(1, &t.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    t.used = d.frame;
    // Targets fill in pass order: a pass that samples a target drawn later in the list sees that
    // target's earlier picture, or white when there is none yet.
    draw_pass(frame, pass, t.fbo, pass.size);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the passes without a target, in frame order. Meshes and bones come from the last
// prepare(), so it must be given the same frame.
void GlRenderer3D::draw_screen(const Frame3D& frame, uint32_t framebuffer, glm::ivec2 size) {
  if (!ready_) return;
  for (const CameraPass3D& pass : frame.passes)
    if (!pass.target) draw_pass(frame, pass, framebuffer, size);
  // Sets a plain 2D state for the caller, undoing the depth test and culling that draw_pass()
  // turned on. Framebuffer and viewport are set even when no pass was drawn.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(0);
}

namespace {

// The model matrix as the constant value of the per-instance attribute.
void set_model(const glm::mat4& m) {
  // A mat4 attribute takes four locations, so column c goes to location 4 + c. The constants count
  // only while the arrays at 4 to 7 are disabled, which unbind_instances() sees to.
  for (int c = 0; c < 4; ++c) glVertexAttrib4fv(static_cast<GLuint>(4 + c), glm::value_ptr(m[c]));
}

// Feeds the matrices as per-instance attributes. The setup is stored in the vertex array bound at
// the time, so the item's own must be bound already. A matrix is 64 bytes, with its columns at
// offsets 0, 16, 32 and 48.
void bind_instances(GLuint buffer, const glm::mat4* data, uint32_t count) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(glm::mat4)), data, GL_STREAM_DRAW);
  for (int c = 0; c < 4; ++c) {
    const GLuint a = static_cast<GLuint>(4 + c);
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<void*>(static_cast<uintptr_t>(c * sizeof(glm::vec4))));
    glVertexAttribDivisor(a, 1);
  }
}

// The vertex array remembers these arrays, so without this a later single draw of the same mesh
// would read old instance matrices instead of the set_model() constants.
void unbind_instances() {
  for (int c = 0; c < 4; ++c) {
    const GLuint a = static_cast<GLuint>(4 + c);
    glVertexAttribDivisor(a, 0);
    glDisableVertexAttribArray(a);
  }
}

// One item's triangles with the bound program and vertex array: its
// instances from the frame's matrices, or its own model matrix.
void draw_elements(const DrawItem3D& it, const Frame3D& frame, GLuint instance_buffer) {
  const void* offset = reinterpret_cast<void*>(static_cast<uintptr_t>(it.first_index) * sizeof(uint32_t));
  if (it.instance_count > 0) {
    bind_instances(instance_buffer, frame.instances.data() + it.first_instance, it.instance_count);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(it.index_count), GL_UNSIGNED_INT, offset,
                            static_cast<GLsizei>(it.instance_count));
    unbind_instances();
  } else {
    set_model(it.model);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.index_count), GL_UNSIGNED_INT, offset);
  }
}

}  // namespace

// Renders the casters' depth as seen from the light. One map is shared by all passes and redrawn
// for each pass that uses it, so its content holds only until the next call. Passes that ask for
// different map sizes remake it in turn.
void GlRenderer3D::draw_shadows(const Frame3D& frame, const CameraPass3D& pass) {
  Impl& d = *impl_;
  if (d.shadow_size != pass.shadow_map_size) {
    if (d.shadow_fbo) {
      glDeleteFramebuffers(1, &d.shadow_fbo);
      glDeleteTextures(1, &d.shadow_tex);
    }
    d.shadow_size = pass.shadow_map_size;
    glGenTextures(1, &d.shadow_tex);
    glBindTexture(GL_TEXTURE_2D, d.shadow_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, d.shadow_size, d.shadow_size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    // Compared lookups with linear filtering: each tap is already a 2x2 blend.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &d.shadow_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadow_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadow_tex, 0);
    // There is no colour attachment, and GL 3.3 counts the framebuffer as incomplete unless both
    // are set to none.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, d.shadow_fbo);
  glViewport(0, 0, d.shadow_size, d.shadow_size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Both faces cast: thin art and open meshes still throw a shadow.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more so on slopes, to keep a lit surface from
  // shadowing itself; the fragment shader adds its own bias on top.
  glPolygonOffset(1.5f, 3.0f);
  // Before this call nothing in the method selects a program, so it has to precede the uniforms,
  // which go to the current program.
  d.bones.bind(d.shadow_program, d.shadow_skinning.bones, 3);
  glUniformMatrix4fv(d.shadow_u_light, 1, GL_FALSE, glm::value_ptr(pass.light_view_projection));
  for (const DrawItem3D& it : pass.shadow_casters) {
    auto g = d.meshes.find(it.mesh->id());
    if (g == d.meshes.end()) continue;
    glBindVertexArray(g->second.vao);
    d.shadow_skinning.set(it);
    draw_elements(it, frame, d.instance_buffer);
    ++shadow_draw_calls_;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
}

// Renders one camera: shadow map, clear, per-pass uniforms, opaque items, then transparent ones.
// Items are drawn in the order given; no sorting happens here.
void GlRenderer3D::draw_pass(const Frame3D& frame, const CameraPass3D& pass, uint32_t framebuffer, glm::ivec2 size) {
  Impl& d = *impl_;
  const bool shadows = pass.shadows && !pass.shadow_casters.empty();
  // Runs before the binds below because it leaves its own framebuffer and viewport set.
  if (shadows) draw_shadows(frame, pass);

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  if (pass.clear_flags == CameraClearFlags::SolidColor) {
    // A screen pass clears alpha to 1; a texture target keeps the camera's alpha, so it can stay
    // see-through where nothing is drawn.
    glClearColor(pass.clear_color.r, pass.clear_color.g, pass.clear_color.b, pass.target ? pass.clear_color.a : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (pass.clear_flags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Faces whose outward side is towards the camera wind clockwise on screen
  // (the engine's axes: +x right, +y up, +z forward).
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);

  d.bones.bind(d.program, d.skinning.bones, 3);
  const glm::mat4 vp = pass.projection * pass.view;
  glUniformMatrix4fv(d.u.view_projection, 1, GL_FALSE, glm::value_ptr(vp));
  glUniformMatrix4fv(d.u.light_view_projection, 1, GL_FALSE, glm::value_ptr(pass.light_view_projection));
  // The shadow map needs a unit of its own even when unused: GL refuses a draw when samplers of
  // different types, here sampler2D and sampler2DShadow, share one.
  glUniform1i(d.u.tex, 0);
  glUniform1i(d.u.shadow_map, 1);
  glUniform1i(d.u.emission_tex, 2);
  const RenderSettings& s = frame.settings;
  glUniform3fv(d.u.ambient, 1, glm::value_ptr(glm::vec3(s.ambient_light)));
  glUniform3fv(d.u.sun_dir, 1, glm::value_ptr(frame.sun_direction));
  glUniform3fv(d.u.sun_color, 1, glm::value_ptr(frame.has_sun ? frame.sun_color : glm::vec3(0)));
  glUniform1f(d.u.shadow_strength, shadows ? frame.shadow_strength : 0.0f);
  // draw_shadows() has set shadow_size by now. A 2048 map gives about 0.00049, which is the step
  // of the 3 x 3 lookup and the base of its depth bias.
  glUniform1f(d.u.shadow_texel, shadows ? 1.0f / static_cast<float>(d.shadow_size) : 0.0f);
  glUniform3fv(d.u.eye, 1, glm::value_ptr(pass.eye));
  glUniform1i(d.u.fog, s.fog ? 1 : 0);
  glUniform3fv(d.u.fog_color, 1, glm::value_ptr(glm::vec3(s.fog_color)));
  glUniform1f(d.u.fog_density, s.fog_density);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? d.shadow_tex : 0);
  glActiveTexture(GL_TEXTURE0);

  // Finds the GL texture of a material property, uploading it on first use, and falls back to
  // white, which leaves the colours unchanged. The sources are tried in order: render texture,
  // in-memory texture, file. An upload binds on the active unit, which the calls below allow for.
  auto texture_for = [&](const Material& m, std::string_view property) -> GLuint {
    const TextureBinding* b = m.get_texture(property);
    if (!b) return d.white;
    if (b->render_texture) {
      if (pass.target && pass.target == b->render_texture) return d.white;  // not while drawing into it
      auto it = d.targets.find(b->render_texture->id());
      return it == d.targets.end() ? d.white : it->second.color;
    }
    if (b->texture) {
      Impl::CpuTexture& t = d.cpu_textures[b->texture.get()];
      const Texture2D& src = *b->texture;
      if (!t.id) {
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, src.width(), src.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, src.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        t.source = b->texture;
        b->texture->take_dirty();
      } else if (!src.dirty().empty()) {
        const PixelRect r = b->texture->take_dirty();
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, src.width());
        // The rectangle counts y from the bottom while the data starts at the top row. For height
        // 64 and y1 = 14, top is 50; with width 32 and x0 = 5 the data starts at byte (50 * 32 +
        // 5) * 4 = 6420.
        const int top = src.height() - r.y1;  // rows from the top
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, top, r.width(), r.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        src.data() + (static_cast<size_t>(top) * src.width() + r.x0) * 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      }
      return t.id;
    }
    auto it = d.files.find(b->file);
    if (it != d.files.end()) return it->second.id;
    if (d.failed_files.count(b->file)) return d.white;
    std::optional<Image> img = read_png(b->file);
    if (!img) {
      d.failed_files.insert(b->file);
      log_error(cat("Cannot read the texture ", b->file, "; the material draws untextured"));
      return d.white;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows top first: v = 0 is the image's top row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
    // A palette: each face samples one swatch, never a blend of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    d.files[b->file] = {id};
    return id;
  };

  // Uniforms and textures are set only when the material changes, across both lists. It starts
  // empty for each pass, since the result of texture_for() depends on the pass's target.
  const Material* bound_material = nullptr;
  auto draw_list = [&](const std::vector<DrawItem3D>& items, bool blended) {
    if (blended) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Blended items are still hidden by opaque ones in front but write no depth, so they do not
      // hide one another.
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    for (const DrawItem3D& it : items) {
      const Material& m = *it.material;
      if (&m != bound_material) {
        bound_material = &m;
        const int mode = m.shader == kShaderUnlit ? 1 : m.shader == kShaderTransparent ? 2 : 0;
        glUniform1i(d.u.mode, mode);
        glUniform4fv(d.u.color, 1, glm::value_ptr(m.get_color("_Color")));
        glUniform4fv(d.u.tint, 1, glm::value_ptr(m.get_color("_TintColor")));
        glUniform3fv(d.u.emission, 1, glm::value_ptr(glm::vec3(m.get_color("_EmissionColor"))));
        const glm::vec2 sc = m.get_texture_scale("_MainTex"), off = m.get_texture_offset("_MainTex");
        glUniform4f(d.u.uv_transform, sc.x, sc.y, off.x, off.y);
        const TextureBinding* glow = m.get_texture("_EmissionMap");
        const bool has_glow = glow && !glow->empty();
        glUniform1i(d.u.emission_map, has_glow ? 1 : 0);
        // A value above 0.5 picks the second uv set. fill() copies the first set when a mesh has
        // no second, so either choice finds coordinates.
        glUniform1i(d.u.emission_uv, m.get_float("_EmissionUV") > 0.5f ? 1 : 0);
        if (has_glow) {
          // A first upload binds on unit 0 here. The main texture is bound there afterwards, so
          // this order has to stay.
          const GLuint id = texture_for(m, "_EmissionMap");
          glActiveTexture(GL_TEXTURE2);
          glBindTexture(GL_TEXTURE_2D, id);
          glActiveTexture(GL_TEXTURE0);
        }
        glBindTexture(GL_TEXTURE_2D, texture_for(m, "_MainTex"));
      }
      glUniform1i(d.u.shadows, shadows && it.receive_shadows ? 1 : 0);
      // The shader compares this with a 4 x 4 pattern of (n + 0.5) / 16: at 0.5 the entries 0 to 7
      // are kept, the last at 0.469, and 8 is dropped at 0.531, so half the pixels remain.
      glUniform1f(d.u.fade, it.lod_fade);
      const bool streamed = d.transient.count(it.mesh->id()) > 0;
      GLuint vao = 0;
      if (streamed) {
        glBindVertexArray(0);
        // One set of stream buffers serves all transient items, so it is refilled for each draw.
        // glBufferData gives new storage, and earlier draws keep the data they were issued with.
        fill(d.stream.pos, d.stream.normal, d.stream.uv, d.stream.index, *it.mesh, GL_STREAM_DRAW);
        vao = d.stream.vao;
      } else {
        auto g = d.meshes.find(it.mesh->id());
        if (g == d.meshes.end()) continue;
        vao = g->second.vao;
      }
      glBindVertexArray(vao);
      if (it.color_count > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, d.color_buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(it.color_count * sizeof(glm::vec4)),
                     frame.colors.data() + it.first_color, GL_STREAM_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
      } else {
        glDisableVertexAttribArray(3);
        glVertexAttrib4f(3, 1, 1, 1, 1);
      }
      d.skinning.set(it);
      draw_elements(it, frame, d.instance_buffer);
      if (it.color_count > 0) glDisableVertexAttribArray(3);
      ++draw_calls_;
    }
  };
  // Opaque items go first: their depth must be there before transparent ones are tested against
  // it, and the blended branch turns culling off, which the opaque branch does not turn back on.
  draw_list(pass.opaque, false);
  draw_list(pass.transparent, true);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Deletes the GL objects, which needs the context to be current, then drops Impl. A second call
// does nothing, and render_texture() returns 0 afterwards.
void GlRenderer3D::release() {
  if (!ready_ || !impl_) return;
  Impl& d = *impl_;
  for (auto& [id, g] : d.meshes) {
    if (g.skin) glDeleteBuffers(1, &g.skin);
    free_mesh(g.vao, g.pos, g.normal, g.uv, g.index);
  }
  d.bones.release();
  free_mesh(d.stream.vao, d.stream.pos, d.stream.normal, d.stream.uv, d.stream.index);
  for (auto& [id, t] : d.targets) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  for (auto& [name, t] : d.files) glDeleteTextures(1, &t.id);
  for (auto& [p, t] : d.cpu_textures) glDeleteTextures(1, &t.id);
  if (d.shadow_fbo) {
    glDeleteFramebuffers(1, &d.shadow_fbo);
    glDeleteTextures(1, &d.shadow_tex);
  }
  glDeleteTextures(1, &d.white);
  const GLuint buffers[] = {d.instance_buffer, d.color_buffer};
  glDeleteBuffers(2, buffers);
  glDeleteProgram(d.program);
  glDeleteProgram(d.shadow_program);
  impl_.reset();
  ready_ = false;
}

}  // namespace engine
