# Runs the game with --help -w 800 and compares its whole standard output with the
# expected text, byte for byte; the status must be 0.
execute_process(COMMAND ${GAME} --help -w 800 OUTPUT_VARIABLE output RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "status ${status}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "help text differs:\n[${output}]\nexpected:\n[${expected}]")
endif()
