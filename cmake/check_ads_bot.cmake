# Runs the bot over two levels with the house ads in one mode, from a fresh record, then reads the
# record back and checks what the videos paid: level 2's result panel is the one the bot takes the
# video on (level 1 declines), so its result is 750 when the video's reward is granted and 250 when
# the video is refused; countShowVideo counts the videos asked of the service (none with no-fill).
#   cmake -DMAKEOVER=<game> -DDATA=<folder> -DMODE=<mode> -DRESULT=<750|250> -DCOUNT=<n> -P check_ads_bot.cmake
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND "${MAKEOVER}" --headless --autoplay 2 --ads "${MODE}" --data-dir "${DATA}"
                RESULT_VARIABLE run OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT run EQUAL 0)
  message(FATAL_ERROR "the bot's run with --ads ${MODE} failed (${run}): ${err}")
endif()
if(NOT out MATCHES "level 1: [^\n]*result \\+250,")
  message(FATAL_ERROR "level 1 should decline the video and be paid 250 (--ads ${MODE})")
endif()
if(NOT out MATCHES "level 2: [^\n]*result \\+${RESULT},")
  message(FATAL_ERROR "level 2 should be paid ${RESULT} with --ads ${MODE}")
endif()
execute_process(COMMAND "${MAKEOVER}" --print-save --data-dir "${DATA}"
                RESULT_VARIABLE print OUTPUT_VARIABLE save ERROR_VARIABLE err)
if(NOT print EQUAL 0)
  message(FATAL_ERROR "the record could not be printed (${print}): ${err}")
endif()
string(JSON count GET "${save}" countShowVideo)
if(NOT count EQUAL COUNT)
  message(FATAL_ERROR "expected countShowVideo ${COUNT} with --ads ${MODE}, read ${count}")
endif()
