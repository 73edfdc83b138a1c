# The moc step of a target only watches the files it saw at its last run, so a header
# added by a merge would never be mocced in an existing build tree. When the target's
# list of files changes, its moc stamp is removed so that the step runs again.
function(ormelind_rerun_moc_on_new_files name)
  set(_list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.txt)
  string(JOIN "\n" _content ${ARGN})
  set(_old "")
  if(EXISTS ${_list_file})
    file(READ ${_list_file} _old)
  endif()
  if(NOT _old STREQUAL _content)
    file(WRITE ${_list_file} "${_content}")
    # Without its stamp the moc step runs again and sees the new files.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()

# ormelind_sources(VAR DIR): every .cpp under DIR (new files are picked up on the next build).
function(ormelind_sources var dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(${var} ${_srcs} PARENT_SCOPE)
endfunction()

# ormelind_test(NAME DIR LIBS...): one GoogleTest executable from the .cpp files of DIR.
function(ormelind_test name dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  ormelind_rerun_moc_on_new_files(${name} ${_srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} ormelind_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ORMELIND_PROGRAM_DIR="${ORMELIND_PROGRAM_DIR}"
    ORMELIND_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# ormelind_library(NAME DIR [EXCLUDE regex] LINK libs...): a static library of the .cpp
# files under DIR, or an interface library while DIR has none yet.
function(ormelind_library name dir)
  cmake_parse_arguments(A "" "EXCLUDE" "LINK" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(A_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "${A_EXCLUDE}")
  endif()
  if(_srcs)
    file(GLOB_RECURSE _hdrs CONFIGURE_DEPENDS ${dir}/*.h)
    if(A_EXCLUDE)
      list(FILTER _hdrs EXCLUDE REGEX "${A_EXCLUDE}")
    endif()
    add_library(${name} STATIC ${_srcs} ${_hdrs})
    ormelind_rerun_moc_on_new_files(${name} ${_srcs} ${_hdrs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_LINK})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_LINK})
  endif()
endfunction()

# ormelind_benchmark(NAME sources...): a Google Benchmark program linked with the map core
# (meaningful figures come from Release builds); skipped when benchmarks are off or the
# library is missing.
function(ormelind_benchmark name)
  if(NOT ORMELIND_BENCHMARKS)
    return()
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(STATUS "${name}: Google Benchmark not found, skipped")
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ormelind_core benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE ORMELIND_PROGRAM_DIR="${ORMELIND_PROGRAM_DIR}")
endfunction()
