# Helpers that turn a folder into a library and a test folder into a test program.

function(orvanta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's own spelling; clang (the web build's emcc) has no -Wshadow=local, and its -Wshadow
    # also flags what GCC's local form allows. The desktop build keeps the check.
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(ORVANTA_WERROR AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Werror)
  elseif(ORVANTA_WERROR)
    # GCC 12 at -O2 reports false restrict/stringop-overflow errors inside libstdc++'s own
    # algorithms; they stay visible as warnings.
    target_compile_options(${target} PRIVATE -Werror -Wno-error=restrict -Wno-error=stringop-overflow)
  endif()
  if(ORVANTA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(ORVANTA_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()

# orvanta_module(NAME folder DEPS ...): a static library of every .cpp under the folder, linking
# what its row of the dependency rules (CONVENTIONS.md) allows. A folder without sources stops
# the configure step: an empty module is a mistake, not a library.
function(orvanta_module name folder)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "module ${name}: no .cpp under ${folder}/ (remove the module or add its sources)")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  orvanta_warnings(${name})
endfunction()

# orvanta_test_folder(NAME folder [MODULES m...] [MAIN file]): one GoogleTest program of every
# .cpp in the folder (recursive), linked with the listed modules and what they need. Its main
# (the folder's main.cpp, or MAIN) registers the modules' types; without one GoogleTest's own
# main runs. A folder without sources stops the configure step, so no test program is skipped
# unnoticed.
function(orvanta_test_folder name folder)
  cmake_parse_arguments(T "" "MAIN" "MODULES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "test program ${name}: no .cpp under ${folder}/")
  endif()
  # Declared even when ORVANTA_TEST_PROGRAMS leaves it out, so its sources still count as owned.
  set_property(GLOBAL APPEND PROPERTY ORVANTA_TEST_FOLDERS ${folder})
  if(ORVANTA_TEST_PROGRAMS AND NOT name IN_LIST ORVANTA_TEST_PROGRAMS)
    return()
  endif()
  if(T_MAIN)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${T_MAIN})
  endif()
  add_executable(${name} ${sources})
  orvanta_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_MODULES} GTest::gtest)
  if(NOT T_MAIN AND NOT EXISTS ${CMAKE_SOURCE_DIR}/${folder}/main.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    ORVANTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORVANTA_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
