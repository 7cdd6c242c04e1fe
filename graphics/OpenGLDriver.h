#pragma once

/// What the GL driver offers beyond the fixed-function pipeline the drawer relies on.
/// One implementation per system, chosen by the build: OpenGLDesktop.cpp answers from
/// the entry points (a thin driver may lack them) that OpenGLEntryPointsGlx.cpp (X11)
/// or OpenGLEntryPointsGlew.cpp (Windows) fetched; OpenGLWeb.cpp answers for
/// emscripten's GL emulation on WebGL. Main thread; the has* questions need a current GL context.
namespace gldriver {

/// Whether the window that just opened came with a GL context. On the desktop it
/// always does (SDL refuses the window instead); a browser with WebGL switched off
/// gives the page its canvas but no context.
bool contextMade();
/// Fills in GLEW's pointers for the entry points the drawer calls, and GLEW's answers
/// about the GL version and texture sizes, from the current context. Returns GLEW_OK,
/// or GLEW's code for a context without a usable GL version. Once, after the window opens.
unsigned loadEntryPoints();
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
/// Whether a colour given for each vertex between glBegin and glEnd reaches the pixels
/// as exactly as one set before glBegin. The desktop GL keeps it as floats; emscripten's
/// emulation stores it as bytes (a half becomes 127/255).
bool exactVertexColours();
/// Asks for frames in step with the display, before the window opens; a line on
/// standard output when SDL refuses. A browser paces its frames itself.
void requestVerticalSync();

} // namespace gldriver
