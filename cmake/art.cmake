# Packaged resources: assets/ is copied into the build's asset folder, and every art/*.svg
# is rendered to a PNG at the same resource path, only when its source changed.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install the Debian package librsvg2-bin")
endif()

file(GLOB_RECURSE MO_ASSET_FILES CONFIGURE_DEPENDS RELATIVE ${MO_ASSETS_SRC} ${MO_ASSETS_SRC}/*)
set(MO_ASSET_OUTPUTS "")
foreach(rel IN LISTS MO_ASSET_FILES)
  # Level templates with a source under levels/ are baked from it at build time (see CMakeLists.txt).
  if(rel MATCHES "^PrefabManager/LevelManager/(.*)$" AND EXISTS ${CMAKE_SOURCE_DIR}/levels/${CMAKE_MATCH_1})
    continue()
  endif()
  set(out ${MO_ASSETS_OUT}/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MO_ASSETS_SRC}/${rel} ${out}
    DEPENDS ${MO_ASSETS_SRC}/${rel} VERBATIM)
  list(APPEND MO_ASSET_OUTPUTS ${out})
endforeach()

file(GLOB_RECURSE MO_ART_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/art ${CMAKE_SOURCE_DIR}/art/*.svg)
foreach(rel IN LISTS MO_ART_FILES)
  string(REGEX REPLACE "\\.svg$" ".png" png ${rel})
  set(out ${MO_ASSETS_OUT}/${png})
  get_filename_component(outdir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${RSVG_CONVERT} -o ${out} ${CMAKE_SOURCE_DIR}/art/${rel}
    DEPENDS ${CMAKE_SOURCE_DIR}/art/${rel} VERBATIM)
  list(APPEND MO_ASSET_OUTPUTS ${out})
endforeach()

add_custom_target(mo_assets ALL DEPENDS ${MO_ASSET_OUTPUTS})
