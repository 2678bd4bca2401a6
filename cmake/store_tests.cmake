# Whole-program checks of the store: the game binary run headless over a data folder it cannot write.
add_test(NAME cli_read_only_store_exits_3
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/core/cli_read_only_store.sh $<TARGET_FILE:makeover>
                 ${CMAKE_BINARY_DIR}/cli-data/read-only-store)
set_tests_properties(cli_read_only_store_exits_3 PROPERTIES SKIP_RETURN_CODE 77
                     ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
