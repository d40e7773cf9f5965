enable_testing()

# What is shipped: ./dev build makes this and nothing else.
add_custom_target(programs)

# Makes the library NAME from the current folder. A file's name says where it belongs:
#
#   x.cpp        portable          x_test.cpp        NAME_test, native under the sanitizers
#   x_win.cpp    Windows only      x_win_test.cpp    NAME_test.exe, under Wine
#   x_posix.cpp  native only       x_bench.cpp       NAME_bench, native and optimised
#   main_win.cpp a program's entry, left to orvella_program
#
# USES and WINDOWS_USES name what the folder may include and link; TEST_USES adds to that for its
# tests and benchmarks. With TEST_ON_WINDOWS the portable tests run under Wine too, but for
# x_posix_test.cpp.
function(orvella_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "TEST_ON_WINDOWS" "" "USES;WINDOWS_USES;TEST_USES")
  file(GLOB sources CONFIGURE_DEPENDS *.cpp)
  file(GLOB tests CONFIGURE_DEPENDS *_test.cpp)
  file(GLOB benchmarks CONFIGURE_DEPENDS *_bench.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|_bench|/main_win)\\.cpp$")
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
    list(FILTER tests EXCLUDE REGEX "_posix_test\\.cpp$")
    list(APPEND arg_USES ${arg_WINDOWS_USES})
    if(NOT arg_TEST_ON_WINDOWS)
      list(FILTER tests INCLUDE REGEX "_win_test\\.cpp$")
    endif()
  else()
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
    list(FILTER tests EXCLUDE REGEX "_win_test\\.cpp$")
  endif()

  add_library(${name} STATIC ${sources})
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR PARENT_PATH include_root)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC warnings ${arg_USES})

  if(ORVELLA_BENCHMARKS)
    if(benchmarks)
      add_executable(${name}_bench ${benchmarks})
      target_link_libraries(${name}_bench PRIVATE ${name} ${arg_TEST_USES} benchmark::benchmark_main)
      set_target_properties(${name}_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    endif()
  elseif(tests)
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE ${name} ${arg_TEST_USES} gtest)
    set_target_properties(${name}_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    if(NOT WIN32)
      add_test(NAME ${name} COMMAND ${name}_test)
      set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    endif()
  endif()
endfunction()

# A shipped program. The remaining arguments are those of add_executable.
function(orvella_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  add_dependencies(programs ${name})
endfunction()
