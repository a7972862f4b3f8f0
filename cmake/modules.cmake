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
  # Our own modules among the dependencies, for the whole-object links below.
  set(own "")
  foreach(dep IN LISTS M_DEPS)
    if(dep MATCHES "^(engine|sdk|game)_")
      list(APPEND own ${dep})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY ORVANTA_DEPS_${name} "${own}")
  set_property(GLOBAL APPEND PROPERTY ORVANTA_MODULES ${name})
endfunction()

# The modules `out` needs for `modules`: they and everything they link, each once.
function(orvanta_closure out)
  set(done "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo next)
    if(next IN_LIST done)
      continue()
    endif()
    list(APPEND done ${next})
    get_property(deps GLOBAL PROPERTY ORVANTA_DEPS_${next})
    list(APPEND todo ${deps})
  endwhile()
  set(${out} ${done} PARENT_SCOPE)
endfunction()

# Links `modules` and all they need with every object file, as the modules register components
# and hooks from static initialisers that a plain archive link would drop.
function(orvanta_link_whole target)
  orvanta_closure(modules ${ARGN})
  foreach(lib IN LISTS modules)
    # The module's objects go in directly (so every static initialiser is kept); the archive
    # is still linked for its usage requirements. A whole-archive link feature cannot be used:
    # modules reach the line again as plain dependencies of other modules.
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# orvanta_test_folder(NAME folder [MODULES m...]): one GoogleTest program of every .cpp in the
# folder (recursive), linked with the listed modules and what they need. A folder without sources
# stops the configure step, so no test program is skipped unnoticed.
function(orvanta_test_folder name folder)
  cmake_parse_arguments(T "" "" "MODULES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "test program ${name}: no .cpp under ${folder}/")
  endif()
  # Declared even when ORVANTA_TEST_PROGRAMS leaves it out, so its sources still count as owned.
  set_property(GLOBAL APPEND PROPERTY ORVANTA_TEST_FOLDERS ${folder})
  if(ORVANTA_TEST_PROGRAMS AND NOT name IN_LIST ORVANTA_TEST_PROGRAMS)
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
