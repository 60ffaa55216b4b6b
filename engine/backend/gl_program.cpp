/*
 * Turns a vertex and a fragment source into one linked OpenGL program. Each failed step returns 0,
 * puts the driver's log behind the caller's label in error and deletes the objects made so far, so
 * the caller owns just a non-zero result.
 */
#include "engine/backend/internal/gl_program.h"

namespace engine {

namespace {

GLuint compile(GLenum type, const char* src, const std::string& what, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    error = what + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint link_gl_program(const char* vertex, const char* fragment, const std::string& what, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, what, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, what, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here; they go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    error = what + " program: " + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace engine
