// Shader programs for the GL renderers: compiled and linked from source, the
// driver's log becoming the error. Needs the renderer's current GL context.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine {

// The linked program of the two sources, or 0 with `error` set to
// "<what> vertex shader: <log>", "<what> fragment shader: <log>" or
// "<what> program: <log>"; nothing is left behind on failure.
GLuint link_gl_program(const char* vertex, const char* fragment, const std::string& what, std::string& error);

}  // namespace engine
