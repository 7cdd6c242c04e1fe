# Runs the game with --help -w 800 and compares its whole standard output with the
# expected text, byte for byte; the status must be 0.
#
# The game gets a settings folder of its own (CONFIG), made afresh with its file
# already there: a first start would print "Created ... path." before the help, so
# the output must not depend on which tests ran before this one.
file(REMOVE_RECURSE ${CONFIG})
file(WRITE ${CONFIG}/Vantlow/Vantlow.conf "w 1024\r\nh 768\r\na 0\r\nf 1\r\nns 0\r\nnm 0\r\naa DirectSound\r\n")
set(ENV{XDG_CONFIG_HOME} ${CONFIG})
execute_process(COMMAND ${GAME} --help -w 800 OUTPUT_VARIABLE output RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "status ${status}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "help text differs:\n[${output}]\nexpected:\n[${expected}]")
endif()
