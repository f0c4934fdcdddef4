# Helpers shared by every folder's CMakeLists.txt.

# Warnings on, and errors, for the system's own code.
function(olvex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
  # GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 and above.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # RapidJSON's iterator comparisons are ambiguous under C++20's reversed operators (harmless).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Wno-ambiguous-reversed-operator)
  endif()
endfunction()

# A library of our own code: olvex_library(NAME SOURCES... [DEPS ...])
function(olvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  olvex_warnings(${name})
endfunction()

# A gtest executable registered with ctest: olvex_test(NAME SOURCES... DEPS ... [LABELS ...] [ENV ...])
# Every test runs on Qt's offscreen platform with a private HOME (and configuration, cache and
# data folders in it), emptied before every ctest run by the test_homes_fresh fixture, so no test
# touches the user's files or sees what another run left.
function(olvex_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  olvex_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(home ${CMAKE_BINARY_DIR}/test-homes/${name})
  file(MAKE_DIRECTORY ${home}/.config ${home}/.cache ${home}/.local/share)  # also without the fixture
  set_property(GLOBAL APPEND PROPERTY OLVEX_TEST_HOMES ${home})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    TIMEOUT ${ARG_TIMEOUT}
    FIXTURES_REQUIRED olvex_test_homes
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OLVEX_SOURCE_DIR=${CMAKE_SOURCE_DIR};HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_CACHE_HOME=${home}/.cache;XDG_DATA_HOME=${home}/.local/share;${ARG_ENV}")
endfunction()

# The ctest entry that empties the private homes of every olvex_test before the run (ctest adds
# it to any selection of those tests). Called once, after the last olvex_test.
function(olvex_fresh_test_homes)
  get_property(homes GLOBAL PROPERTY OLVEX_TEST_HOMES)
  string(REPLACE ";" "|" homes "${homes}")
  add_test(NAME test_homes_fresh
    COMMAND ${CMAKE_COMMAND} "-DHOMES=${homes}" -P ${CMAKE_SOURCE_DIR}/cmake/FreshTestHomes.cmake)
  set_tests_properties(test_homes_fresh PROPERTIES FIXTURES_SETUP olvex_test_homes)
endfunction()

# Stops the configure when a sub-folder of `dir` has a CMakeLists.txt but is not in the list
# of folders the build adds (a new folder joins by its line in its parent's list).
function(olvex_check_folders_listed dir)
  file(GLOB entries RELATIVE ${dir} ${dir}/*/CMakeLists.txt)
  foreach(entry ${entries})
    get_filename_component(folder ${entry} DIRECTORY)
    if(NOT folder IN_LIST ARGN)
      message(FATAL_ERROR "${dir}/${folder} has a CMakeLists.txt but is not in the folder list "
                          "of ${dir}/CMakeLists.txt: add it there")
    endif()
  endforeach()
endfunction()
