#pragma once

/// What the GL driver offers beyond the fixed-function pipeline the drawer relies on.
/// One implementation per system, chosen by the build: OpenGLDesktop.cpp asks GLEW
/// for the entry points (a thin driver may lack them); OpenGLWeb.cpp answers for
/// emscripten's GL emulation on WebGL. Main thread, with a current GL context.
namespace gldriver {

/// ARB shader objects (the drawer's optional GLSL programs).
bool hasShaderObjects();
/// EXT framebuffer objects (the drawer's render target).
bool hasFramebufferObjects();
/// glBlendEquationEXT (subtractive blending).
bool hasBlendEquation();

} // namespace gldriver
