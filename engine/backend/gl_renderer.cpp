/*
 * Replays a 2D draw list into an offscreen framebuffer and copies the result to the window or to
 * memory. One shader draws flat, textured and computed shapes, chosen by a kind number in the
 * vertices. init() comes first; set_target() makes the framebuffers, and draw() does so itself
 * when there are none. draw() fills the multisampled framebuffer and resolves it into a plain
 * texture, or draws into that texture directly. present() and read_pixels() read that resolved
 * image, which lasts until the target is remade or released.
 */
#include "engine/backend/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/backend/internal/gl_program.h"

namespace engine {

namespace {

// Positions are frame pixels with y counted up from the bottom: with u_screen 800 x 600, (0, 0)
// maps to (-1, -1) and (400, 300) to the centre. The locations must match those enabled in init().
// v_shape and v_extra are flat, so a triangle takes them unblended from one vertex.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in float a_extra;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_shape;
flat out float v_extra;
void main() {
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  v_extra = a_extra;
}
)";

// Shape numbers match ShapeKind in draw_list.h. Distances are negative
// inside; coverage() turns them into anti-aliased alpha with the screen-space
// derivative, so the same code serves world units and pixels.
const char* kFragmentShader = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_shape;
flat in float v_extra;
uniform sampler2D u_tex;
out vec4 o_color;

float coverage(float d) { return clamp(0.5 - d / max(fwidth(d), 1e-6), 0.0, 1.0); }
float sd_box(vec2 p, vec2 b) { vec2 d = abs(p) - b; return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0); }
float sd_round_box(vec2 p, vec2 b, float r) { r = clamp(r, 0.0, min(b.x, b.y)); return sd_box(p, b - vec2(r)) - r; }
float sd_star5(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
// Signed distance to the outside of edge a->b of a counter-clockwise polygon.
float edge_out(vec2 p, vec2 a, vec2 b) { vec2 e = b - a; return dot(p - a, normalize(vec2(e.y, -e.x))); }
vec3 outline(vec3 rgb, float d) { return mix(rgb, rgb * 0.62, smoothstep(-0.11, -0.06, d)); }

void main() {
  int kind = int(v_shape.x + 0.5);
  vec2 p = v_uv;
  vec2 h = max(v_shape.yz, vec2(1e-6));
  float k = v_shape.w;
  vec4 c = v_color;
  if (kind == 0) { o_color = c; return; }
  if (kind == 1) { o_color = texture(u_tex, p) * c; return; }
  if (kind == 2) { o_color = vec4(c.rgb, c.a * texture(u_tex, p).r); return; }
  if (kind == 12) {
    vec3 top = min(c.rgb * 1.05 + 0.03, vec3(1.0));
    vec3 bottom = c.rgb * 0.92;
    vec3 col = mix(bottom, top, smoothstep(-1.0, 1.0, p.y));
    col *= 1.0 - 0.08 * smoothstep(0.6, 1.5, length(p));
    o_color = vec4(col, 1.0);
    return;
  }
  if (kind == 11) {
    float blur = max(v_extra, 1.0);
    float a = 1.0 - smoothstep(-blur, blur, sd_round_box(p, h, k));
    o_color = vec4(c.rgb, c.a * a * a);
    return;
  }
  float d = 0.0;
  vec3 rgb = c.rgb;
  if (kind == 3) {
    d = sd_box(p, h);
  } else if (kind == 4) {
    d = sd_round_box(p, h, k);
  } else if (kind == 5) {
    d = length(p / h) - 1.0;
  } else if (kind == 6) {
    float th = clamp(k, 0.02, 1.0);
    d = abs(length(p / h) - (1.0 - th * 0.5)) - th * 0.5;
  } else if (kind == 7) {
    vec2 q = p / min(h.x, h.y);
    d = sd_star5(q - vec2(0.0, -0.06), 0.98, 0.48) - 0.03;
    rgb = mix(rgb, vec3(1.0), 0.28 * clamp(q.y + 0.2, 0.0, 1.0));
    rgb = outline(rgb, d);
  } else if (kind == 8) {
    vec2 q = p / h;
    vec2 A = vec2(-0.96, 0.28), B = vec2(0.0, -0.92), C = vec2(0.96, 0.28), D = vec2(0.62, 0.80), E = vec2(-0.62, 0.80);
    d = max(max(max(edge_out(q, A, B), edge_out(q, B, C)), max(edge_out(q, C, D), edge_out(q, D, E))), edge_out(q, E, A));
    d *= min(h.x, h.y) / max(h.x, h.y) * 0.5 + 0.5;
    vec3 col;
    if (q.y > 0.28) {
      col = abs(q.x) < 0.36 + (q.y - 0.28) * 0.2 ? mix(rgb, vec3(1.0), 0.5) : mix(rgb, vec3(1.0), 0.22);
    } else {
      bool centre = edge_out(q, vec2(-0.36, 0.28), B) < 0.0 && edge_out(q, B, vec2(0.36, 0.28)) < 0.0;
      col = centre ? rgb : (q.x < 0.0 ? rgb * 0.84 : rgb * 0.68);
    }
    // A small glint on the upper left facet.
    vec2 g = (q - vec2(-0.45, 0.52)) * vec2(1.0, 1.6);
    col = mix(col, vec3(1.0), 0.85 * (1.0 - smoothstep(0.06, 0.11, abs(g.x) + abs(g.y))));
    rgb = outline(col, d);
  } else if (kind == 9) {
    vec2 q = p / min(h.x, h.y);
    const vec2 ax = vec2(0.70710678, 0.70710678);
    float u = dot(q, ax), v = dot(q, vec2(-ax.y, ax.x));
    const float w = 0.22;
    float d_body = sd_round_box(vec2(u - 0.32, v), vec2(0.80, w), 0.07);
    vec2 cq = vec2(u + 1.25, abs(v));
    vec2 n = normalize(vec2(-w, 0.77));
    float d_cone = max(dot(cq, n), max(-cq.x, cq.x - 0.80));
    d = min(d_body, d_cone);
    vec3 body = v > 0.075 ? mix(rgb, vec3(1.0), 0.25) : (v < -0.075 ? rgb * 0.78 : rgb);
    vec3 col = body;
    if (u > 0.94) col = vec3(0.96, 0.60, 0.66);
    else if (u > 0.80) col = vec3(0.80, 0.82, 0.86) * (v > 0.0 ? 1.08 : 0.90);
    else if (u < -1.0) col = rgb * 0.72;
    else if (u < -0.48) col = vec3(0.97, 0.86, 0.68) * (v > 0.0 ? 1.0 : 0.92);
    rgb = outline(col, d);
  } else if (kind == 10) {
    vec2 q = p / min(h.x, h.y);
    const float cs = 0.8660254, sn = 0.5;
    vec2 r = vec2(cs * q.x + sn * q.y, -sn * q.x + cs * q.y);
    d = sd_round_box(r, vec2(0.92, 0.44), 0.18);
    vec3 col = r.x < -0.12 ? rgb : mix(vec3(0.32, 0.56, 0.92), rgb, 0.2);
    if (r.x >= -0.12 && abs(r.y) < 0.07) col = mix(col, vec3(1.0), 0.7);
    if (r.y > 0.2) col = mix(col, vec3(1.0), 0.18);
    rgb = outline(col, d);
  }
  o_color = vec4(rgb, c.a * coverage(d));
}
)";

}  // namespace

GlRenderer::~GlRenderer() { release(); }

// ready_ turns true only at the very end, and until then draw(), end_frame() and release() do
// nothing.
bool GlRenderer::init(std::string& error) {
  // epoxy_gl_version() gives ten times the major version plus the minor, so 33 is 3.3, and a
  // context reporting 21 appears in the message as 2.1.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  program_ = link_gl_program(kVertexShader, kFragmentShader, "2D", error);
  if (!program_) return false;
  u_screen_ = glGetUniformLocation(program_, "u_screen");
  u_tex_ = glGetUniformLocation(program_, "u_tex");

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The bound vertex array records this index buffer, and each glVertexAttribPointer below records
  // the array buffer bound at that moment. Both binds therefore come after glBindVertexArray and
  // before the pointers.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(DrawVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, color)));
  glEnableVertexAttribArray(3);
  // x holds the shape kind, y and z the half size, w a corner radius or ring thickness, depending
  // on the kind. For a box of half size (10, 5) the point (10, 0) has distance 0, so coverage()
  // gives 0.5 right on the edge.
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, shape)));
  glEnableVertexAttribArray(4);
  // Only kind 11 reads this: the distance over which its edge fades, at least 1. On the outline
  // itself the fade is 0.5, and squaring it leaves a quarter of the colour's alpha.
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, shape_extra)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = create_texture(1, 1, 4, white);
  ready_ = true;
  return true;
}

// The size is raised to at least 1 x 1. The check compares the samples asked for, not samples_: a
// request for 16 that was cut to 8 would otherwise rebuild the target on every call. A rebuild
// discards the last frame.
void GlRenderer::set_target(glm::ivec2 size, int samples) {
  size = glm::max(size, glm::ivec2(1));
  if (size == size_ && samples == samples_wanted_ && resolve_fbo_) return;
  size_ = size;
  samples_wanted_ = samples;
  free_target();
  make_target();
}

// GL ignores the name 0 in deletions, so targets with and without multisampling go the same way.
// Zeroing the names matters, because resolve_fbo_ doubles as the sign that a target exists.
void GlRenderer::free_target() {
  const GLuint fbos[] = {msaa_fbo_, resolve_fbo_};
  glDeleteFramebuffers(2, fbos);
  const GLuint rbs[] = {msaa_color_, msaa_depth_, resolve_depth_};
  glDeleteRenderbuffers(3, rbs);
  if (resolve_color_) glDeleteTextures(1, &resolve_color_);
  msaa_fbo_ = msaa_color_ = msaa_depth_ = resolve_fbo_ = resolve_color_ = resolve_depth_ = 0;
}

// Builds from size_ and samples_wanted_. Old objects must be freed first, as their names are
// overwritten. samples_ ends as the count really in use: a request for 0 or 1, or a refused
// framebuffer, gives 0.
void GlRenderer::make_target() {
  glGenTextures(1, &resolve_color_);
  glBindTexture(GL_TEXTURE_2D, resolve_color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_.x, size_.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &resolve_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolve_color_, 0);

  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  samples_ = std::clamp(samples_wanted_, 0, max_samples);
  if (samples_ > 1) {
    glGenRenderbuffers(1, &msaa_color_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, size_.x, size_.y);
    glGenRenderbuffers(1, &msaa_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
    // draw() needs the stencil bits for once_per_pixel commands, and the sample count must equal
    // the colour buffer's for the framebuffer to be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, size_.x, size_.y);
    glGenFramebuffers(1, &msaa_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaa_depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Some drivers refuse the sample count: draw without multisampling.
      glDeleteFramebuffers(1, &msaa_fbo_);
      const GLuint rbs[] = {msaa_color_, msaa_depth_};
      glDeleteRenderbuffers(2, rbs);
      msaa_fbo_ = msaa_color_ = msaa_depth_ = 0;
      samples_ = 0;
    }
  } else {
    samples_ = 0;
  }
  // Without the multisampled framebuffer, drawing goes straight to the resolve one, which then
  // needs its own depth and stencil.
  if (!msaa_fbo_) {
    glGenRenderbuffers(1, &resolve_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolve_depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size_.x, size_.y);
    glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, resolve_depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Commands run in list order, so later ones blend over earlier ones. The vertex and index buffers
// are replaced whole on each call.
void GlRenderer::draw(const DrawList& list, const Underlay& underlay) {
  if (!ready_) return;
  if (!resolve_fbo_) set_target(list.screen, samples_wanted_);
  glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_ ? msaa_fbo_ : resolve_fbo_);
  glViewport(0, 0, size_.x, size_.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the stencil mask and the scissor test, so both are reset before it.
  glStencilMask(0xFF);
  glClearColor(list.clear_color.r, list.clear_color.g, list.clear_color.b, 1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (underlay) {
    underlay(msaa_fbo_ ? msaa_fbo_ : resolve_fbo_, size_);
    // The underlay may leave other bindings behind, so the state the 2D commands rely on is set
    // again.
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_ ? msaa_fbo_ : resolve_fbo_);
    glViewport(0, 0, size_.x, size_.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
  }
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.25 over 1
  // gives 0.25 + 0.75 = 1, where the colour factors would give 0.0625 + 0.75 = 0.8125.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  glUseProgram(program_);
  // Vertices are scaled by the target's size, so the list has to be laid out for that same size to
  // fill it.
  glUniform2f(u_screen_, static_cast<float>(size_.x), static_cast<float>(size_.y));
  glUniform1i(u_tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(DrawVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);

  int stencil_ref = 0;
  GLuint bound = 0;
  for (const DrawCommand& c : list.commands) {
    if (c.index_count == 0) continue;
    const GLuint tex = c.texture ? c.texture : white_;
    if (tex != bound) {
      glBindTexture(GL_TEXTURE_2D, tex);
      bound = tex;
    }
    if (c.once_per_pixel) {
      // Each stroke marks the pixels it blends with a new stencil value and
      // skips pixels that already carry it.
      if (++stencil_ref > 255) {
        glClear(GL_STENCIL_BUFFER_BIT);
        stencil_ref = 1;
      }
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_NOTEQUAL, stencil_ref, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    } else {
      glDisable(GL_STENCIL_TEST);
    }
    // GL takes a byte offset into the index buffer: first_index 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.index_count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(c.first_index) * sizeof(uint32_t)));
  }
  glDisable(GL_STENCIL_TEST);
  glBindVertexArray(0);

  if (msaa_fbo_) {
    // The blit merges the samples of each pixel. A multisampled source needs rectangles of equal
    // size, so any scaling waits for present().
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws nothing anew, so it can run again for the same frame. origin counts from the bottom left:
// a 640 x 360 frame shown at 1280 x 720 in a 1280 x 800 drawable with origin (0, 40) leaves 40
// rows of bars below and 40 above.
void GlRenderer::present(glm::ivec2 drawable, glm::ivec2 origin, glm::ivec2 size, const glm::vec4& bars) {
  if (!resolve_fbo_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  if (size != drawable) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(bars.r, bars.g, bars.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, size_.x, size_.y, origin.x, origin.y, origin.x + size.x, origin.y + size.y,
                    GL_COLOR_BUFFER_BIT, size == size_ ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::end_frame() {
  if (ready_) glFlush();
}

// Returns false and leaves the outputs untouched while there is no target.
bool GlRenderer::read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!resolve_fbo_) return false;
  width = size_.x;
  height = size_.y;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's first row is the bottom one.
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // With height 3, output row 0 comes from raw row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * row, raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
  return true;
}

// The caller owns the returned name and gives it back through destroy_texture(). Any channel count
// other than 1 is read as 4 bytes per pixel. The new texture stays bound on the active unit.
uint32_t GlRenderer::create_texture(int width, int height, int channels, const uint8_t* pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows have no padding: a one-channel row of 5 pixels is 5 bytes, but GL's default alignment of
  // 4 would step 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (channels == 1) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

void GlRenderer::update_texture(uint32_t id, int x, int y, int width, int height, int row_length,
                                const uint8_t* pixels) {
  if (!id || width <= 0 || height <= 0) return;
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Source rows may be longer than the block: with row_length 256 and width 10, GL skips 246
  // pixels after each row of the block.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Reset at once, because create_texture() does not set it and expects tightly packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlRenderer::destroy_texture(uint32_t id) {
  if (id) glDeleteTextures(1, &id);
}

// Needs the context to be current. A second call does nothing, as ready_ is already false. size_
// and samples_wanted_ stay, so the target can be made again after a new init().
void GlRenderer::release() {
  if (!ready_) return;
  free_target();
  destroy_texture(white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
  program_ = vao_ = vbo_ = ibo_ = white_ = 0;
  ready_ = false;
}

}  // namespace engine
