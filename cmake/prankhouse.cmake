# Shared build settings and the small helpers every module uses.

add_library(ph_warnings INTERFACE)
target_compile_options(ph_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  -Wno-missing-field-initializers)
if(PH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# Fuzzing (clang only, the `fuzz` preset): everything instrumented for libFuzzer and checked by
# ASan and UBSan; the targets in fuzz/ link libFuzzer's main.
if(PH_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PH_FUZZ needs clang (cmake --preset fuzz)")
  endif()
  # -fno-sanitize=function: clang 14 cannot emit that check in coroutines beside the coverage
  # counters ("Cannot represent a difference across sections").
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# ph_add_module(NAME SOURCES... LIBS...)
# An engine module: a static library named ph_<NAME> with the repository root on its include path,
# so code includes "engine/<module>/<file>.h".
function(ph_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SYSTEM_INCLUDES" ${ARGN})
  # The archive is linked whole, so component types registered by name in a module
  # (PH_REGISTER_COMPONENT) are never dropped by the linker. Link against ph_<name>.
  add_library(ph_${name}_lib STATIC ${ARG_SOURCES})
  target_include_directories(ph_${name}_lib PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_SYSTEM_INCLUDES)
    target_include_directories(ph_${name}_lib SYSTEM PUBLIC ${ARG_SYSTEM_INCLUDES})
  endif()
  target_link_libraries(ph_${name}_lib PUBLIC ${ARG_LIBS} PRIVATE ph_warnings)
  add_library(ph_${name} INTERFACE)
  target_link_libraries(ph_${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ph_${name}_lib>")
endfunction()

# ph_add_test(NAME SOURCES... LIBS... [LABELS ...])
# A GoogleTest executable registered with CTest, one CTest entry per test case.
function(ph_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main ph_warnings)
  # Tests find assets and fixtures through PH_SOURCE_DIR (they also run with it as working dir).
  target_compile_definitions(${name} PRIVATE PH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(_props TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "SDL_AUDIODRIVER=dummy")
  if(ARG_LABELS)
    list(APPEND _props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ${_props}
    DISCOVERY_TIMEOUT 60)
endfunction()

# ph_add_bench(NAME SOURCES... LIBS...)
function(ph_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main ph_warnings)
endfunction()

# Adds every immediate subdirectory of the current source dir that has a CMakeLists.txt.
macro(ph_add_subdirectories)
  file(GLOB _ph_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _ph_children)
  foreach(_ph_child ${_ph_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_ph_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_ph_child}/CMakeLists.txt)
      add_subdirectory(${_ph_child})
    endif()
  endforeach()
endmacro()
