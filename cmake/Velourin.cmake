# Shared compile settings for every target of the project.
add_library(velourin_options INTERFACE)
target_compile_options(velourin_options INTERFACE -Wall -Wextra)
if(VELOURIN_WERROR)
  target_compile_options(velourin_options INTERFACE -Werror)
endif()
if(VELOURIN_SANITIZE)
  target_compile_options(velourin_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(velourin_options INTERFACE -fsanitize=address,undefined)
endif()
if(VELOURIN_FUZZ)
  # Coverage for libFuzzer on every library, with the sanitizers; asserts stay on. Only the
  # fuzz targets link the fuzzer's main (tests/fuzz). Other executables link the sanitizer
  # runtimes, which provide the coverage callbacks.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VELOURIN_FUZZ needs clang (use the fuzz preset)")
  endif()
  # -fno-sanitize=function: clang 14 cannot assemble its prologue data on some coroutines
  # together with the coverage instrumentation ("Cannot represent a difference across sections").
  target_compile_options(velourin_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize=function -fno-omit-frame-pointer -fno-sanitize-recover=undefined -UNDEBUG)
  target_link_options(velourin_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(velourin_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(velourin_options INTERFACE VELOURIN_SOURCE_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")

# velourin_library(<name> DIRS ... DEPS ...): one static library per folder, built from
# every .cpp file of the given folders (recursively, templates/ included).
function(velourin_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC velourin_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE velourin_options ${ARG_DEPS})
  endif()
endfunction()

# velourin_test(<name> SOURCES ... DEPS ...): one GoogleTest binary registered with CTest.
function(velourin_test name)
  cmake_parse_arguments(ARG "" "" "DIR;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE velourin_options velourin_test_support ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VELOURIN_ASSETS_DIR=${PROJECT_SOURCE_DIR}/assets;VELOURIN_AUDIO=null")
endfunction()
