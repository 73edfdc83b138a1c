# Fuzz targets of the readers of outside files (tests/fuzz).
#
#   ormelind_fuzz_target(NAME SOURCE [LIBS...])
#
# builds one target from its one small file (LIBS default to ormelind_core). With
# ORMELIND_FUZZ (clang only) it is a libFuzzer program; otherwise the same entry point
# runs under a small main that replays the files and folders it is given. Either way
# ctest replays its seed corpus (tests/fuzz/corpus/NAME) and the inputs that once
# failed (tests/fuzz/regressions/NAME), so every normal test run checks them.
# scripts/fuzz.sh runs every target for a bounded time.
option(ORMELIND_FUZZ "Build the fuzz targets as libFuzzer programs (needs clang)" OFF)
option(ORMELIND_SANITIZE "Build everything with the address and undefined-behaviour sanitizers" OFF)

if(ORMELIND_SANITIZE)
  # No recovery: the first report ends the program, so a test or a fuzz run fails.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # Line tables are all a sanitizer report needs for its stack; full debug information
  # made this second build several times larger on disk.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-gline-tables-only)
  endif()
endif()
if(ORMELIND_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORMELIND_FUZZ needs clang (CXX=clang++ CC=clang)")
  endif()
  # Coverage feedback from every library, not only from the target's own file.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(ORMELIND_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)

function(ormelind_fuzz_target name source)
  set(_libs ${ARGN})
  if(NOT _libs)
    set(_libs ormelind_core)
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ormelind_fuzzsupport ${_libs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(ORMELIND_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE ormelind_fuzzreplay)
  endif()
  set(_inputs "")
  foreach(_dir corpus/${name} regressions/${name})
    if(IS_DIRECTORY ${ORMELIND_FUZZ_DIR}/${_dir})
      list(APPEND _inputs ${ORMELIND_FUZZ_DIR}/${_dir})
    endif()
  endforeach()
  if(_inputs)
    # -runs=0: run each input once, as libFuzzer does with it too.
    add_test(NAME fuzz.${name} COMMAND ${name} -runs=0 ${_inputs})
    set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS fuzz)
  endif()
endfunction()
