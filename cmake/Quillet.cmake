# Helpers shared by every folder's CMakeLists.txt.

# quillet_library(NAME SOURCES ... [DEPS ...])
# A static library for one folder; its headers are included as "platform/base/Strings.h".
function(quillet_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# The fontconfig configurations tests run under, so that text looks the same whatever fonts
# the machine has: "known" (the DejaVu faces) for every test, "desktop" (several monospace and
# proportional families) for tests that ask for it.
set(QUILLET_FONTCONFIG_CACHE ${CMAKE_BINARY_DIR}/fontconfig/cache)
set(QUILLET_FONTCONFIG_KNOWN ${CMAKE_BINARY_DIR}/fontconfig/known.conf)
configure_file(${CMAKE_SOURCE_DIR}/tests/fontconfig/known.conf.in ${QUILLET_FONTCONFIG_KNOWN} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/tests/fontconfig/desktop.conf.in
               ${CMAKE_BINARY_DIR}/fontconfig/desktop.conf @ONLY)

# quillet_test(NAME SOURCES ... [DEPS ...] [X11] [FONTS known|desktop])
# One GoogleTest executable, registered with CTest as one test. X11 tests need a display;
# scripts/test provides one through xvfb-run when there is none.
function(quillet_test name)
  cmake_parse_arguments(ARG "X11" "FONTS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_FONTS)
    set(ARG_FONTS known)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QUILLET_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set(env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  list(APPEND env "FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/fontconfig/${ARG_FONTS}.conf")
  # Each test program gets a temporary folder of its own inside its build tree, so tests that use
  # fixed names there never meet another test program or another checkout's run.
  set(tmp "${CMAKE_CURRENT_BINARY_DIR}/tmp/${name}/")
  file(MAKE_DIRECTORY "${tmp}")
  list(APPEND env "TEST_TMPDIR=${tmp}")
  # Skins the user or the system installed never reach a test.
  list(APPEND env "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data/home"
                  "XDG_DATA_DIRS=${CMAKE_BINARY_DIR}/test-data/system")
  if(ARG_X11)
    # X11 tests share one server: its pointer, focus and keyboard layout (a test switches the
    # layout), so they take turns.
    set_tests_properties(${name} PROPERTIES LABELS x11 RESOURCE_LOCK x_server
                                            ENVIRONMENT "${env};QUILLET_BACKEND=x11")
  else()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};QUILLET_BACKEND=headless")
  endif()
endfunction()

# quillet_bench(NAME SOURCES ... [DEPS ...])
function(quillet_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE QUILLET_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY QUILLET_BENCHMARKS ${name})
endfunction()

# quillet_forms(TARGET FILES ...)
# Compiles form descriptions with formc into sources of the target. The generated sources must
# be part of the program itself (not of a static library), so their registrations are linked.
function(quillet_forms target)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(abs ${file} ABSOLUTE)
    get_filename_component(stem ${file} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/forms/${stem}.form.cpp)
    # A description may name the packed built-in skins by their file names (formc --search).
    add_custom_command(
      OUTPUT ${out}
      COMMAND formc ${abs} ${out} --depfile ${out}.d --search ${CMAKE_BINARY_DIR}/resources/skins
      DEPENDS formc ${abs} quillet_builtin_skins
      DEPFILE ${out}.d
      COMMENT "Compiling the form description ${stem}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
endfunction()
