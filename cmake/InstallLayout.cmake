# Where an installed game lives, relative to the install prefix. The game finds its data
# beside its own resolved path (/proc/self/exe), so the programs sit together in one
# folder with links there to the data folders, and the command a player types is a link
# to the program. The defaults suit a source install under any prefix; the Debian
# package (scripts/package.sh) uses games, lib/games/tindlebay and share/games/tindlebay.
set(TINDLEBAY_INSTALL_BINDIR "bin" CACHE STRING "Folder of the commands (links to the programs)")
set(TINDLEBAY_INSTALL_LIBDIR "lib/tindlebay" CACHE STRING "Folder of the programs and of the links to their data")
set(TINDLEBAY_INSTALL_DATADIR "share/tindlebay" CACHE STRING "Folder of the data the programs read")
# A distribution that packages the typeface itself can have the font the game asks for
# installed as a link to its file instead of a copy: the Debian package links it to
# fonts-sil-charis's Charis SIL Bold. Empty (the default): the font ships in fonts/.
set(TINDLEBAY_INSTALL_FONT_LINK "" CACHE STRING
    "File the installed fonts/MarsNeedsCunnilingus.ttf links to instead of a copy of it (empty: ship the copy)")
foreach(dir BINDIR LIBDIR DATADIR FONT_LINK)
  if(IS_ABSOLUTE "${TINDLEBAY_INSTALL_${dir}}")
    message(FATAL_ERROR "TINDLEBAY_INSTALL_${dir} must be relative to the install prefix")
  endif()
endforeach()

# Links are made in the build tree and installed as links, so they land in
# install_manifest.txt (the uninstall target removes them) and in the package. They are
# relative, so they work under any prefix and DESTDIR.
set(_tindlebay_links ${CMAKE_BINARY_DIR}/install-links)

# tindlebay_install_link(FOLDER NAME TARGET): installs the link FOLDER/NAME pointing to
# TARGET; FOLDER and TARGET are relative to the install prefix.
function(tindlebay_install_link folder name target)
  file(RELATIVE_PATH relative "/prefix/${folder}" "/prefix/${target}")
  set(link ${_tindlebay_links}/${folder}/${name})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${relative} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${folder})
endfunction()

# tindlebay_install_program(TARGET MANUAL page.6): installs a program a player runs, its
# command link and its gzipped manual page (section 6, games). One line per program.
function(tindlebay_install_program target)
  cmake_parse_arguments(ARG "" "MANUAL" "" ${ARGN})
  if(NOT ARG_MANUAL)
    message(FATAL_ERROR "tindlebay_install_program(${target}): every installed program needs a MANUAL page")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${TINDLEBAY_INSTALL_LIBDIR})
  tindlebay_install_link(${TINDLEBAY_INSTALL_BINDIR} ${target} ${TINDLEBAY_INSTALL_LIBDIR}/${target})

  tindlebay_install_gzipped(${ARG_MANUAL} share/man/man6)
endfunction()

# tindlebay_install_gzipped(FILE FOLDER): installs FILE.gz into FOLDER, compressed at build
# time. gzip -n keeps no name or time stamp, so it is the same bytes on every build.
function(tindlebay_install_gzipped file folder)
  get_filename_component(name ${file} NAME)
  set(gzipped ${CMAKE_BINARY_DIR}/gzipped/${name}.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gzipped
    COMMAND gzip -9 -n -c ${file} > ${gzipped}
    DEPENDS ${file}
    VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${folder})
endfunction()

# tindlebay_install_data(FOLDER...): installs data folders (paths in the source tree) into
# the data folder, with a link to each beside the programs. With TINDLEBAY_INSTALL_FONT_LINK
# the fonts folder holds only the link to that file.
function(tindlebay_install_data)
  foreach(folder ${ARGN})
    get_filename_component(name ${folder} NAME)
    if(name STREQUAL "fonts" AND TINDLEBAY_INSTALL_FONT_LINK)
      tindlebay_install_link(${TINDLEBAY_INSTALL_DATADIR}/fonts MarsNeedsCunnilingus.ttf ${TINDLEBAY_INSTALL_FONT_LINK})
    else()
      # Dot files only keep empty folders in git.
      install(DIRECTORY ${folder} DESTINATION ${TINDLEBAY_INSTALL_DATADIR} PATTERN ".*" EXCLUDE)
    endif()
    tindlebay_install_link(${TINDLEBAY_INSTALL_LIBDIR} ${name} ${TINDLEBAY_INSTALL_DATADIR}/${name})
  endforeach()
endfunction()
