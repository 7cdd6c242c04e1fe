# The game in a browser page, built with Debian's emscripten (emcmake cmake; see the
# README's Web section). Everything the site needs ends up in ${CMAKE_BINARY_DIR}/site.
#
# The folders' own CMakeLists.txt are used as they are: the libraries they link by
# their desktop names (SDL, SDL_ttf, GL, ...) are named here after what emscripten
# provides, or what scripts/build-web-deps.sh built (TINDLEBAY_WEB_PREFIX).
set(TINDLEBAY_WEB_PREFIX "" CACHE PATH "FreeType and SDL_ttf built with emcc (scripts/build-web-deps.sh prints it)")
if(NOT EXISTS "${TINDLEBAY_WEB_PREFIX}/lib/libSDL_ttf.a" OR NOT EXISTS "${TINDLEBAY_WEB_PREFIX}/lib/libfreetype.a")
  message(FATAL_ERROR "TINDLEBAY_WEB_PREFIX must name the folder scripts/build-web-deps.sh prints")
endif()

# The game reports start-up failures by throwing; emscripten aborts on a throw unless told.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emscripten's SDL 1.2 and its emulation of the fixed-function GL on WebGL.
add_library(tindlebay_web_sdl INTERFACE)
target_compile_options(tindlebay_web_sdl INTERFACE -sUSE_SDL=1)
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
# No threads in the page: nothing here needs SharedArrayBuffer or special headers.
add_library(tindlebay_web_threads INTERFACE)
add_library(Threads::Threads ALIAS tindlebay_web_threads)

add_subdirectory(util)

# The music engine without any device: the page's main thread keeps the step table in
# it, exactly as the desktop game does, and the worklet plays its own copy.
add_subdirectory(audio)
add_library(tindlebay_audio ALIAS tindlebay_engine)

add_subdirectory(graphics)
add_subdirectory(app)
add_subdirectory(game)
add_subdirectory(web)
