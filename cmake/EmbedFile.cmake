# Turns a binary file into a C++ source that holds its bytes, so pictures kept as
# ordinary files in the repository are compiled into the game.
#
# Build-time use (a custom command runs it as a script):
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P EmbedFile.cmake
# The source defines
#   extern const unsigned char <name>[];       // the bytes
#   extern const std::size_t <name>Size;       // their count
# in the namespace EmbeddedFiles.
#
# Configure-time use: include() this file and call
#   tindlebay_embed_files(<out-var> <symbol-prefix> <file>...)
# which adds one custom command per file and appends the generated sources to <out-var>.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  # Sixteen bytes a line keeps the generated file readable in a diff viewer.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT} by cmake/EmbedFile.cmake; do not edit.\n"
    "#include <cstddef>\n\n"
    "namespace EmbeddedFiles {\n"
    "extern const unsigned char ${SYMBOL}[];\n"
    "extern const std::size_t ${SYMBOL}Size;\n"
    "const unsigned char ${SYMBOL}[] = {\n    ${bytes}\n};\n"
    "const std::size_t ${SYMBOL}Size = ${size};\n"
    "} // namespace EmbeddedFiles\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

set(TINDLEBAY_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(tindlebay_embed_files outVar prefix)
  set(sources ${${outVar}})
  foreach(input ${ARGN})
    get_filename_component(name ${input} NAME_WE)
    string(MAKE_C_IDENTIFIER "${prefix}_${name}" symbol)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
              -P ${TINDLEBAY_EMBED_SCRIPT}
      DEPENDS ${input} ${TINDLEBAY_EMBED_SCRIPT}
      COMMENT "Embedding ${name}"
      VERBATIM)
    list(APPEND sources ${output})
  endforeach()
  set(${outVar} ${sources} PARENT_SCOPE)
endfunction()
