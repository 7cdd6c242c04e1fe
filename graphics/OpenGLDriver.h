#pragma once

/// What the GL driver offers beyond the fixed-function pipeline the drawer relies on.
/// One implementation per system, chosen by the build: OpenGLDesktop.cpp asks GLEW
/// for the entry points (a thin driver may lack them); OpenGLWeb.cpp answers for
/// emscripten's GL emulation on WebGL. Main thread; the has* questions need a current GL context.
namespace gldriver {

/// ARB shader objects (the drawer's optional GLSL programs).
bool hasShaderObjects();
/// The shader objects' info logs.
bool hasShaderInfoLog();
/// EXT framebuffer objects (the drawer's render target).
bool hasFramebufferObjects();
/// Textures of any size (GL 2.0, or ARB_texture_non_power_of_two), so pictures
/// need no padding to powers of two.
bool hasNonPowerOfTwoTextures();
/// glBlendEquationEXT (subtractive blending).
bool hasBlendEquation();
/// Asks for frames in step with the display, before the window opens; a line on
/// standard output when SDL refuses. A browser paces its frames itself.
void requestVerticalSync();

} // namespace gldriver
