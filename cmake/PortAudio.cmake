# PortAudio, as target Tindlebay::PortAudio.
#
# By default it is Debian's portaudio19 source with the project's patches
# (third_party/patches/portaudio19), built once by scripts/build-portaudio.sh into the
# cache outside the build folder and linked statically: the system's 19.6 loops for
# ever when PipeWire or a USB device goes away, and waits for ever on a JACK server
# that is gone. TINDLEBAY_SYSTEM_PORTAUDIO links the system's library instead, for
# distributions whose PortAudio has those fixes. Its sources are pinned in
# third_party/sources.txt; a folder of the archives is named by the environment variable
# TINDLEBAY_SOURCES (offline builds: TINDLEBAY_OFFLINE=1).
option(TINDLEBAY_SYSTEM_PORTAUDIO "Link the system's PortAudio instead of the project's patched build" OFF)

# The libraries under PortAudio, whose own logging the game keeps off the terminal.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
  pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
endif()

if(TINDLEBAY_SYSTEM_PORTAUDIO)
  # (Windows builds link the patched PortAudio cross-built with the other libraries.)
  if(NOT WIN32)
    message(WARNING "TINDLEBAY_SYSTEM_PORTAUDIO=ON: the system's PortAudio is linked without "
      "the project's patches (third_party/patches/portaudio19). With a stock 19.6 the sound "
      "does not come back when PipeWire is killed or a USB card is unplugged (its ALSA layer "
      "loops for ever, printing a line each time), a JACK server that is gone holds the game "
      "up for minutes, every sound start loads ALSA's plugins afresh and keeps some memory, "
      "and the sanitizer builds do not see inside it.")
  endif()
  pkg_check_modules(PORTAUDIO REQUIRED IMPORTED_TARGET portaudio-2.0)
  add_library(Tindlebay::PortAudio INTERFACE IMPORTED GLOBAL)
  target_link_libraries(Tindlebay::PortAudio INTERFACE PkgConfig::PORTAUDIO)
else()
  file(GLOB portaudio_patches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/third_party/patches/portaudio19/*.patch)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${portaudio_patches} ${PROJECT_SOURCE_DIR}/scripts/build-portaudio.sh)
  # Built with the C flags of this build (e.g. Debian's hardening flags for the package),
  # and a sanitizer build's own flags, so the sanitizers see inside PortAudio too; each
  # set of flags is cached apart.
  set(portaudio_cflags "${CMAKE_C_FLAGS}")
  set(portaudio_ldflags "")
  if(TINDLEBAY_SANITIZE)
    string(APPEND portaudio_cflags
      " -fsanitize=${TINDLEBAY_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all")
    set(portaudio_ldflags "-fsanitize=${TINDLEBAY_SANITIZE}")
  endif()
  string(STRIP "${portaudio_cflags}" portaudio_cflags)
  # With this build's C compiler: a sanitizer's flags need that compiler's runtime.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env CC=${CMAKE_C_COMPILER}
      ${PROJECT_SOURCE_DIR}/scripts/build-portaudio.sh
      --cflags "${portaudio_cflags}" --ldflags "${portaudio_ldflags}"
    OUTPUT_VARIABLE portaudio_output
    RESULT_VARIABLE portaudio_result)
  if(NOT portaudio_result EQUAL 0)
    message(FATAL_ERROR "Building the project's PortAudio failed (scripts/build-portaudio.sh, "
      "its message is above). When its sources could not be had: put the archives listed "
      "in third_party/sources.txt for portaudio19 in a folder and name it with the "
      "environment variable TINDLEBAY_SOURCES, then configure again. Or configure with "
      "-DTINDLEBAY_SYSTEM_PORTAUDIO=ON to link the system's PortAudio "
      "(package portaudio19-dev), without the project's fixes.")
  endif()
  string(STRIP "${portaudio_output}" portaudio_output)
  string(REGEX REPLACE ".*\n" "" portaudio_prefix "${portaudio_output}")
  message(STATUS "PortAudio (patched, static): ${portaudio_prefix}")
  add_library(Tindlebay::PortAudio STATIC IMPORTED GLOBAL)
  set_target_properties(Tindlebay::PortAudio PROPERTIES
    IMPORTED_LOCATION ${portaudio_prefix}/lib/libportaudio.a
    INTERFACE_INCLUDE_DIRECTORIES ${portaudio_prefix}/include)
  target_link_libraries(Tindlebay::PortAudio INTERFACE PkgConfig::ALSA PkgConfig::JACK m Threads::Threads)
endif()
