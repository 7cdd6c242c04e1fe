# The Debian binary package, made by `cpack` from the install rules (scripts/package.sh
# configures the games layout and Debian's hardening flags, then runs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tindlebay)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tindlebay maintainers")
set(CPACK_PACKAGE_CONTACT "Tindlebay maintainers <maintainers@users.noreply.c-seed-db4c029c.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "typed text adventure whose world is the score of its music")
# The long description under that summary; CPack indents it as Debian's control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tindlebay is a small typed adventure. Its world is a grid of 16 by 8 rooms:
each column is one step of a looping 16-step sequence and each row one of
eight pitches. The items lying in the rooms (bass, pad, hi and duck) are
notes; picking one up silences it and dropping it writes a note where you
stand, while software synthesizers play the result live.

The player types commands such as go north, take bass or drop bass. The
screen is drawn with OpenGL; sound goes through PortAudio (ALSA, JACK or OSS).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Run-time libraries as dpkg-shlibdeps finds them in the installed programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font the game asks for is then a link to Charis SIL Bold of Debian's own font
# package (scripts/package.sh sets TINDLEBAY_INSTALL_FONT_LINK).
if(TINDLEBAY_INSTALL_FONT_LINK)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-sil-charis")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
