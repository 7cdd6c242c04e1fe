# The browser build, configured with emcmake cmake. Everything the site needs ends up
# in ${CMAKE_BINARY_DIR}/site/.
set(TINDLEBAY_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${TINDLEBAY_SITE_DIR})

# No threads in the page: a threaded page needs SharedArrayBuffer, and with it headers
# that plain static hosts cannot send. What links Threads::Threads gets nothing.
add_library(Threads::Threads INTERFACE IMPORTED)

add_subdirectory(util)
add_subdirectory(audio)
add_subdirectory(web/music)
