# The browser build, configured with emcmake cmake (see docs/web.md).
# Everything the site needs ends up in ${CMAKE_BINARY_DIR}/site/.
#
# The folders' own CMakeLists.txt are used as they are: the libraries they link by
# their desktop names (SDL, SDL_ttf, GL, ...) are named here after what emscripten
# provides, or what scripts/build-web-deps.sh built (TINDLEBAY_WEB_PREFIX).
set(TINDLEBAY_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${TINDLEBAY_SITE_DIR})

set(TINDLEBAY_WEB_PREFIX "" CACHE PATH "FreeType and SDL_ttf built with emcc (scripts/build-web-deps.sh prints it)")
if(NOT EXISTS "${TINDLEBAY_WEB_PREFIX}/lib/libSDL_ttf.a" OR NOT EXISTS "${TINDLEBAY_WEB_PREFIX}/lib/libfreetype.a")
  message(FATAL_ERROR "TINDLEBAY_WEB_PREFIX must name the folder scripts/build-web-deps.sh prints")
endif()

# No threads in the page: a threaded page needs SharedArrayBuffer, and with it headers
# that plain static hosts cannot send. What links Threads::Threads gets nothing.
add_library(Threads::Threads INTERFACE IMPORTED)

# emscripten's SDL 1.2 and its emulation of the fixed-function GL on WebGL.
add_library(tindlebay_web_sdl INTERFACE)
target_link_options(tindlebay_web_sdl INTERFACE -sUSE_SDL=1)
add_library(PkgConfig::SDL ALIAS tindlebay_web_sdl)
add_library(tindlebay_web_gl INTERFACE)
target_link_options(tindlebay_web_gl INTERFACE -sLEGACY_GL_EMULATION=1 -lGL -lGLU)
add_library(OpenGL::GL ALIAS tindlebay_web_gl)
add_library(PkgConfig::GLEW ALIAS tindlebay_web_gl)
add_library(PkgConfig::GLU ALIAS tindlebay_web_gl)
# Pictures are decoded with stb_image (graphics/ImageDecoderWeb.cpp), not SDL_image.
add_library(tindlebay_web_no_image INTERFACE)
add_library(PkgConfig::SDL_IMAGE ALIAS tindlebay_web_no_image)
# Our FreeType and SDL_ttf: their headers come before emscripten's own SDL_ttf.h.
add_library(tindlebay_web_ttf INTERFACE)
target_include_directories(tindlebay_web_ttf BEFORE INTERFACE ${TINDLEBAY_WEB_PREFIX}/include)
target_link_libraries(tindlebay_web_ttf INTERFACE ${TINDLEBAY_WEB_PREFIX}/lib/libSDL_ttf.a
  ${TINDLEBAY_WEB_PREFIX}/lib/libfreetype.a)
add_library(PkgConfig::SDL_TTF ALIAS tindlebay_web_ttf)

add_subdirectory(util)
# The engine alone (no device): the page's main thread keeps the step table in it, as
# the desktop game does, and the audio worklet plays its own copy (web/music/).
add_subdirectory(audio)
add_library(tindlebay_audio ALIAS tindlebay_engine)
add_subdirectory(graphics)
add_subdirectory(app)
add_subdirectory(game)
add_subdirectory(web)

# The game reports start-up failures by throwing; emscripten aborts on a throw unless
# told. Not the engine: the worklet's standalone module must stay free of it.
foreach(target tindlebay_graphics tindlebay_app tindlebay_adventure tindlebay_game tindlebay_web_device tindlebay)
  target_compile_options(${target} PRIVATE -fexceptions)
endforeach()
target_link_options(tindlebay PRIVATE -fexceptions)

# The game's module is what the page waits for before its first frame: built for size,
# and whole at link time, so that what the page never calls is left out. The engine
# (and the util it needs) stays as it is: the music worklet's modules are built from it
# for speed.
foreach(target tindlebay_graphics tindlebay_app tindlebay_adventure tindlebay_game tindlebay_web_device tindlebay)
  target_compile_options(${target} PRIVATE -Os -flto)
endforeach()
target_link_options(tindlebay PRIVATE -Os -flto)
