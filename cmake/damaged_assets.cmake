# The damaged-asset table: each case copies the packaged assets, damages one file and runs the bot on
# the copy (tests/cli/damaged_asset.sh). Every case must end by itself, with the status given here and
# a log line naming the file; never a signal or a hang.
#
# A case: name | file under the assets | damage | exit status [| what the log line names [| more options]]
# Status 1: the first level cannot be played, and the bot gives up with a reason. Status 0: the game
# plays on without the file (a sound, a picture, a setting) and says what it left out.
set(MO_DAMAGED_ASSETS
  # the content tables
  [=[option_table_truncated|Data/OptionData.json|truncate|1]=]
  [=[option_table_empty|Data/OptionData.json|empty|1]=]
  [=[option_table_deep|Data/OptionData.json|nesting|1]=]
  [=[option_table_wrong_type|Data/OptionData.json|text:{"infoItemSelectOption":"none"}|1]=]
  [=[option_table_price_text|Data/OptionData.json|sed:s/"price": [0-9.]+/"price": "free"/|0]=]
  [=[option_table_group_index_past_end|Data/OptionData.json|sed:s/"level": [0-9]+/"level": 9999/|0]=]
  [=[level_table_truncated|Data/LevelData.json|truncate|1]=]
  [=[option_table_null|Data/OptionData.json|text:null|1]=]
  [=[option_table_without_groups|Data/OptionData.json|text:{}|1]=]
  [=[option_table_unknown_unlock|Data/OptionData.json|sed:s/"typeUnlock": "VIDEO"/"typeUnlock": "BOGUS"/|0]=]
  [=[level_table_wrong_types|Data/LevelData.json|text:{"infoLevel":[1,2,3]}|0]=]
  [=[level_table_without_levels|Data/LevelData.json|text:{"infoLevel":[]}|1]=]
  [=[room_table_truncated|Data/RoomData.json|truncate|0]=]
  [=[room_table_wrong_type|Data/RoomData.json|text:[]|0]=]
  [=[daily_table_empty|Data/DailyData.json|empty|0]=]
  [=[daily_table_deep|Data/DailyData.json|nesting|0]=]
  [=[daily_table_look_past_end|Data/DailyData.json|sed:s/"indexOption": [0-9]+/"indexOption": 999/|0]=]
  [=[holder_settings_truncated|Data/DataManagerSettings.json|truncate|0]=]
  [=[holder_settings_wrong_type|Data/DataManagerSettings.json|text:{"debug":"yes"}|0]=]
  [=[localization_truncated|Data/Localization.json|truncate|0]=]
  [=[localization_wrong_type|Data/Localization.json|text:{"languages":7}|0]=]
  [=[localization_deep|Data/Localization.json|nesting|0]=]
  [=[services_truncated|Data/Services.json|truncate|0]=]
  [=[services_deep|Data/Services.json|nesting|0]=]
  [=[services_wrong_type|Data/Services.json|text:{"activeCheckUpdate":"yes"}|0]=]
  # the level catalogue
  [=[catalogue_truncated|TextAssetManager/Level.txt|truncate|1]=]
  [=[catalogue_empty|TextAssetManager/Level.txt|empty|1]=]
  [=[catalogue_deep|TextAssetManager/Level.txt|nesting|1]=]
  [=[catalogue_wrong_types|TextAssetManager/Level.txt|text:{"info":[{"level":"1","prefab":"1"}]}|1]=]
  [=[catalogue_not_an_object|TextAssetManager/Level.txt|text:[]|1]=]
  [=[catalogue_number_past_int|TextAssetManager/Level.txt|text:{"info":[{"level":1,"prefab":99999999999}]}|1]=]
  [=[catalogue_template_negative|TextAssetManager/Level.txt|text:{"info":[{"level":1,"prefab":-1}]}|1|LevelManager/Level -1]=]
  [=[catalogue_template_past_end|TextAssetManager/Level.txt|text:{"info":[{"level":1,"prefab":99}]}|1|LevelManager/Level 99]=]
  # the first level's template
  [=[level_truncated|PrefabManager/LevelManager/Level 1.json|truncate|1]=]
  [=[level_empty|PrefabManager/LevelManager/Level 1.json|empty|1]=]
  [=[level_deep|PrefabManager/LevelManager/Level 1.json|nesting|1]=]
  [=[level_children_wrong_type|PrefabManager/LevelManager/Level 1.json|text:{"name":"Level 1","children":{}}|1]=]
  [=[level_index_wrong_type|PrefabManager/LevelManager/Level 1.json|sed:s/"myIndex": 0/"myIndex": "0"/|1]=]
  [=[level_zoom_point_past_end|PrefabManager/LevelManager/Level 1.json|sed:s/"indexPointZoom": [0-9]+/"indexPointZoom": 40/|1]=]
  [=[level_sound_past_end|PrefabManager/LevelManager/Level 1.json|sed:s/"indexSound": [0-9]+/"indexSound": 99/|1]=]
  [=[level_option_group_past_end|PrefabManager/LevelManager/Level 1.json|sed:s/"indexItemSelectOption": [1-9]/"indexItemSelectOption": 60/|1]=]
  [=[level_zoom_zero|PrefabManager/LevelManager/Level 1.json|sed:s/"zoomTemp": [0-9.]+/"zoomTemp": 0/|1]=]
  [=[level_brush_huge|PrefabManager/LevelManager/Level 1.json|sed:s/"brushRadius": [0-9.]+/"brushRadius": 1e30/|1]=]
  [=[level_scale_past_float|PrefabManager/LevelManager/Level 1.json|sed:s/"transform": \{/"transform": {"scale": [1e308, 1e308, 1],/|1]=]
  [=[level_scale_huge|PrefabManager/LevelManager/Level 1.json|sed:s/"transform": \{/"transform": {"scale": [1e30, 1e30, 1],/|1]=]
  # (brackets in a case would upset CMake's list: sed's \x5b and \x5d stand for them)
  [=[level_hit_area_far_away|PrefabManager/LevelManager/Level 1.json|sed:s/("points": )(.)$/\1\2\x5b1e30, 1e30\x5d,/|1]=]
  [=[level_step_kind_unknown|PrefabManager/LevelManager/Level 1.json|sed:s/"stepType": [0-9]/"stepType": 9/|1]=]
  [=[level_step_list_broken_reference|PrefabManager/LevelManager/Level 1.json|sed:s/("dragObjs": )(.)$/\1\2"Nowhere",/|1]=]
  [=[level_without_controller|PrefabManager/LevelManager/Level 1.json|text:{"name":"Level 1"}|1]=]
  [=[level_character_missing|PrefabManager/LevelManager/Level 1.json|sed:s/"Skeletons\/Character"/"Skeletons\/Nobody"/|1|Skeletons/Nobody]=]
  [=[level_tool_skeleton_missing|PrefabManager/LevelManager/Level 1.json|sed:s/"Skeletons\/ToolBrush"/"Skeletons\/Nobody"/|0|Skeletons/Nobody]=]
  [=[level_surface_picture_missing|PrefabManager/LevelManager/Level 1.json|sed:s/"Sprites\/Surfaces\/mud_face"/"Sprites\/Nowhere"/|0|Sprites/Nowhere]=]
  [=[level_mask_huge|PrefabManager/LevelManager/Level 1.json|sed:s/"pixelsPerUnit": [0-9]+/"pixelsPerUnit": 1e9/|1]=]
  [=[second_level_truncated|PrefabManager/LevelManager/Level 2.json|truncate|1|level 2 fell back to level 1|--level|2]=]
  # skeletons
  [=[character_truncated|Skeletons/Character.json|truncate|1]=]
  [=[character_empty|Skeletons/Character.json|empty|1]=]
  [=[character_deep|Skeletons/Character.json|nesting|1]=]
  [=[character_wrong_type|Skeletons/Character.json|text:{"bones":"none"}|1]=]
  [=[character_number_wrong_type|Skeletons/Character.json|sed:s/"x": 0, "y": -9.5/"x": "zero", "y": -9.5/|1]=]
  [=[character_number_huge|Skeletons/Character.json|sed:s/"x": 0, "y": -9.5/"x": 1e300, "y": -9.5/|1]=]
  [=[character_parent_unknown|Skeletons/Character.json|sed:s/"parent": "root"/"parent": "nobody"/|1]=]
  [=[tool_truncated|Skeletons/ToolSponge.json|truncate|0]=]
  [=[tool_wrong_type|Skeletons/ToolBrush.json|text:[]|0]=]
  [=[touch_effect_truncated|Skeletons/EffectTouch.json|truncate|0]=]
  # pictures
  [=[surface_truncated|Sprites/Surfaces/mud_face.png|truncate|0]=]
  [=[surface_empty|Sprites/Surfaces/mud_face.png|empty|0]=]
  [=[surface_garbage|Sprites/Surfaces/mud_face.png|garbage|0]=]
  [=[surface_huge|Sprites/Surfaces/mud_face.png|huge-png|0]=]
  [=[menu_picture_huge|Sprites/Menu/menu_bg.png|huge-png|0]=]
  [=[outline_truncated|Sprites/UI/outline_dash.png|truncate|0]=]
  # sounds
  [=[click_truncated|Sounds/click_0.wav|truncate|0]=]
  [=[click_empty|Sounds/click_0.wav|empty|0]=]
  [=[music_garbage|Sounds/music_0.wav|garbage|0]=]
  [=[sound_truncated|Sounds/sound_1.wav|truncate|0]=]
)

set(MO_DAMAGED_WORK ${CMAKE_BINARY_DIR}/damaged-assets)
foreach(entry IN LISTS MO_DAMAGED_ASSETS)
  string(REPLACE "|" ";" fields "${entry}")
  list(POP_FRONT fields name file damage status)
  add_test(NAME damaged_asset_${name}
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/cli/damaged_asset.sh $<TARGET_FILE:makeover> ${MO_ASSETS_OUT}
                   ${MO_DAMAGED_WORK}/${name} ${file} ${damage} ${status} ${fields})
  set_tests_properties(damaged_asset_${name} PROPERTIES
                       LABELS damaged_assets TIMEOUT 120
                       # A sanitizer report exits with a status of its own, never one the table expects.
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0:exitcode=86;UBSAN_OPTIONS=exitcode=87")
endforeach()
