# Whole-program checks: the game binary run headless the way ./run and CI use it.
set(MO_CLI_DATA ${CMAKE_BINARY_DIR}/cli-data)
add_test(NAME cli_headless_run
         COMMAND makeover --headless --frames 30 --data-dir ${MO_CLI_DATA}/run)
add_test(NAME cli_unknown_option_exits_2
         COMMAND sh -c "\"$0\" --no-such-option; test $? -eq 2" $<TARGET_FILE:makeover>)
set_tests_properties(cli_headless_run cli_unknown_option_exits_2 PROPERTIES
                     ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
