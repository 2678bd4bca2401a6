# Runs the bot for one level with the consent form required (--consent required) over a fresh data
# folder: the form must show and hold the game until the bot answers it, the level must be played,
# and the answer must be kept in the data folder.
#   cmake -DMAKEOVER=<game> -DDATA=<folder> -P check_consent_bot.cmake
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND "${MAKEOVER}" --headless --autoplay 1 --consent required --data-dir "${DATA}"
                RESULT_VARIABLE run OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT run EQUAL 0)
  message(FATAL_ERROR "the bot's run with the consent form failed (${run}): ${err}")
endif()
if(NOT out MATCHES "autoplay: consent form: answered \"Consent\"")
  message(FATAL_ERROR "the bot never answered the consent form: ${out}")
endif()
if(NOT out MATCHES "level 1: [^\n]*picture 1.png")
  message(FATAL_ERROR "the bot did not finish level 1 after the consent form: ${out}")
endif()
if(NOT EXISTS "${DATA}/consent.json")
  message(FATAL_ERROR "the answer was not kept in ${DATA}/consent.json")
endif()
file(READ "${DATA}/consent.json" answer)
string(JSON consent GET "${answer}" consent)
if(NOT consent)
  message(FATAL_ERROR "the kept answer is not consent: ${answer}")
endif()
