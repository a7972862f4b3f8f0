# Helpers that turn a folder into a library and a test folder into a test program.

function(orvanta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
  if(ORVANTA_WERROR)
    # GCC 12 at -O2 reports false restrict/stringop-overflow errors inside libstdc++'s own
    # algorithms; they stay visible as warnings.
    target_compile_options(${target} PRIVATE -Werror -Wno-error=restrict -Wno-error=stringop-overflow)
  endif()
  if(ORVANTA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# orvanta_module(NAME "folder;folder" DEPS ...): a static library of every .cpp under the folders.
# Modules whose folders hold no source yet become interface libraries, so the tree always builds.
function(orvanta_module name folders)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  set(sources "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    orvanta_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# Libraries that register components and hooks from static initialisers: linked whole.
set(ORVANTA_ALL_MODULES engine_core engine_prefs engine_assets engine_render engine_input
    engine_anim engine_audio engine_ui sdk_ads orvanta_game)

function(orvanta_link_whole target)
  set(modules ${ARGN})
  if(NOT modules)
    set(modules ${ORVANTA_ALL_MODULES})
  endif()
  foreach(lib IN LISTS modules)
    get_target_property(kind ${lib} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      # The module's objects go in directly (so every static initialiser is kept); the archive
      # is still linked for its usage requirements. A whole-archive link feature cannot be used:
      # modules reach the line again as plain dependencies of other modules.
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
      target_link_libraries(${target} PRIVATE ${lib})
    else()
      target_link_libraries(${target} PRIVATE ${lib})
    endif()
  endforeach()
endfunction()

# orvanta_test_folder(NAME folder [MODULES m...]): one GoogleTest program of every .cpp in the
# folder (recursive), linked with the listed modules (all of them when none are listed).
function(orvanta_test_folder name folder)
  cmake_parse_arguments(T "" "" "MODULES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  orvanta_warnings(${name})
  orvanta_link_whole(${name} ${T_MODULES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ORVANTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORVANTA_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
