# libFuzzer targets: one per parser of outside data, each fuzz/<name>.cpp.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MO_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()
file(GLOB MO_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(src IN LISTS MO_FUZZ_SOURCES)
  get_filename_component(name ${src} NAME_WE)
  add_executable(fuzz_${name} ${src})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_${name} PRIVATE ${MO_GAME_MODULES} engine mo_options)
  # Replaying the committed corpus is a plain test; the timed run is done by ./test.
  add_test(NAME fuzz_corpus_${name}
           COMMAND fuzz_${name} -runs=0 ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
endforeach()
