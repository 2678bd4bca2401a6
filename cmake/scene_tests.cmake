# Whole-program checks: the game binary run headless the way ./run and CI use it.
set(MO_CLI_DATA ${CMAKE_BINARY_DIR}/cli-data)
add_test(NAME cli_headless_run
         COMMAND makeover --headless --frames 30 --data-dir ${MO_CLI_DATA}/run)
add_test(NAME cli_unknown_option_exits_2
         COMMAND sh -c "\"$0\" --no-such-option; test $? -eq 2" $<TARGET_FILE:makeover>)
# --help prints every option and exits 0 without running the game.
add_test(NAME cli_help_exits_0
         COMMAND sh -c "out=$(\"$0\" --help) && echo \"$out\" | grep -q -- '--autoplay'" $<TARGET_FILE:makeover>)
# A level past the catalogue is refused, naming the catalogue's size.
add_test(NAME cli_level_past_catalogue_exits_2
         COMMAND sh -c "out=$(\"$0\" --headless --level 999 --data-dir \"$1\" 2>&1); test $? -eq 2 && echo \"$out\" | grep -q 'level catalogue, which has [0-9]* level'"
                 $<TARGET_FILE:makeover> ${MO_CLI_DATA}/level-past)
# The bot plays the first three levels through the real input path and must finish each.
add_test(NAME cli_autoplay_three_levels
         COMMAND sh -c "rm -rf \"$1\" && \"$0\" --headless --autoplay 3 --data-dir \"$1\""
                 $<TARGET_FILE:makeover> ${MO_CLI_DATA}/autoplay)
# Every packaged level is its own: the bot plays them all in order and one more, which past the last
# level is the last again (a level that falls back is the damaged-asset table's).
add_test(NAME cli_autoplay_past_the_packaged_levels_replays_the_last
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/cli/autoplay_past_the_last_level.sh $<TARGET_FILE:makeover>
                 ${MO_ASSETS_OUT}/TextAssetManager/Level.txt ${MO_CLI_DATA}/autoplay-past)
set_tests_properties(cli_autoplay_past_the_packaged_levels_replays_the_last PROPERTIES TIMEOUT 120)
set_tests_properties(cli_headless_run cli_unknown_option_exits_2 cli_help_exits_0 cli_level_past_catalogue_exits_2
                     cli_autoplay_three_levels cli_autoplay_past_the_packaged_levels_replays_the_last PROPERTIES
                     ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# The contact sheet of one level: its three frames (a third of 1080 × 1920 each, 12-pixel gaps) tiled
# into "Level 1.png" of 1128 × 664.
add_test(NAME cli_contact_sheet_one_level
         COMMAND sh -c "rm -rf \"$1\" && \"$0\" --headless --autoplay 1 --contact-sheet \"$1/sheets\" --data-dir \"$1/data\" && f=\"$1/sheets/Level 1.png\" && test \"$(od -An -tx1 -j16 -N8 \"$f\" | tr -d ' \\n')\" = 0000046800000298"
                 $<TARGET_FILE:makeover> ${MO_CLI_DATA}/contact-sheet)
set_tests_properties(cli_contact_sheet_one_level PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# The scene tests through their own runner, for a build that makes only them: ./test's Release build,
# where a fault the sanitizer's allocator hides (an address reused by the next scene's object) shows.
# CTest label "scenes".
option(MO_SCENE_RUNNER "Register the scene tests' own runner (test_game_app) with CTest" OFF)
if(MO_SCENE_RUNNER)
  add_test(NAME release_scene_tests COMMAND test_game_app --gtest_brief=1)
  set_tests_properties(release_scene_tests PROPERTIES LABELS scenes TIMEOUT 900
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()
