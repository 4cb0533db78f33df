# qx_library(<name> DEPS <targets...>)
# One static library per source folder, made of every .cpp in that folder.
function(qx_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Test time limits are multiplied by QX_TEST_TIMEOUT_SCALE: the sanitizer
# presets raise it, as their builds run several times slower.
set(QX_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor applied to every test's time limit")

# qx_test_timeout(<var> <seconds>): the time limit for this build.
function(qx_test_timeout var seconds)
  math(EXPR _scaled "${seconds} * ${QX_TEST_TIMEOUT_SCALE}")
  set(${var} ${_scaled} PARENT_SCOPE)
endfunction()

# Tests that run several worker processes at once say how many through the
# CTest property PROCESSORS, so that a parallel run does not start more
# processes than the machine has cores for. Each item of a PROCESSORS list is
# "<n>" (every test of the call) or "<n>:<regex>" (the tests whose names
# match); a later item wins. CTest lowers a count above its -j level to it.
function(_qx_processor_items items out)
  set(_pairs "")
  foreach(_item ${items})
    if(_item MATCHES "^([0-9]+)$")
      list(APPEND _pairs "${CMAKE_MATCH_1}" ".")
    elseif(_item MATCHES "^([0-9]+):(.+)$")
      list(APPEND _pairs "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    else()
      message(FATAL_ERROR "PROCESSORS item '${_item}': expected <n> or <n>:<regex>")
    endif()
  endforeach()
  set(${out} "${_pairs}" PARENT_SCOPE)
endfunction()

# qx_gtest(<name> [LOCK <resource>] [PROCESSORS <items...>] DEPS <targets...>):
# one GoogleTest program per test folder, made of every .cpp in it, registered
# test by test with CTest. Tests that use the per-user named objects of the
# job protocol take the resource lock "ipc", so that CTest never runs two of
# them at once.
function(qx_gtest name)
  cmake_parse_arguments(ARG "" "LOCK" "DEPS;PROCESSORS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qx_testsupport GTest::gtest_main)
  add_dependencies(${name} qx_data)
  qx_test_timeout(_timeout 600)
  set(_props TIMEOUT ${_timeout})
  if(ARG_LOCK)
    list(APPEND _props RESOURCE_LOCK ${ARG_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
  # gtest_discover_tests hands PROPERTIES on as one flat list, which splits a
  # list value such as a two-variable ENVIRONMENT into loose arguments. The
  # environment is set instead by a script that CTest reads after the file
  # that adds the discovered tests, on the list of their names.
  set(_envScript ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${_envScript}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
    "    ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;QX_BIN_DIR=${QX_BIN_DIR}]==])\n")
  _qx_processor_items("${ARG_PROCESSORS}" _pairs)
  while(_pairs)
    list(POP_FRONT _pairs _count _regex)
    file(APPEND ${_envScript}
      "  set(_matching \${${name}_TESTS})\n"
      "  list(FILTER _matching INCLUDE REGEX [==[${_regex}]==])\n"
      "  if(_matching)\n"
      "    set_tests_properties(\${_matching} PROPERTIES PROCESSORS ${_count})\n"
      "  endif()\n")
  endwhile()
  file(APPEND ${_envScript} "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_envScript})
endfunction()

# qx_qtest(<prefix> [LOCK <resource>] [XCB <stems...>] [PROCESSORS <items...>]
#          DEPS <targets...>):
# window tests with Qt Test. Every "*Test.cpp" of the folder is one program
# (with its own QTEST_MAIN), named <prefix>_<stem>; the folder's other .cpp
# files are helpers compiled into each. CTest runs each program on the
# offscreen platform; the stems named after XCB run a second time on a real X
# server (xvfb-run, xcb platform), one such run at a time. The regexes of
# PROCESSORS are matched against the stems; both runs of a stem get the count.
function(qx_qtest prefix)
  cmake_parse_arguments(ARG "" "LOCK" "DEPS;XCB;PROCESSORS" ${ARGN})
  _qx_processor_items("${ARG_PROCESSORS}" _procPairs)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB _helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER _helpers EXCLUDE REGEX ".*Test\\.cpp$")
  qx_test_timeout(_timeout 900)
  # Qt Test's own watchdog (QTEST_FUNCTION_TIMEOUT, five minutes unless set)
  # can end a program whose test functions in a row run longer than that
  # together, whatever CTest allows: it does not always see one function end
  # before the next begins. It gets the same limit as CTest's, so that a
  # program slowed by a busy machine is not ended before its waits give up.
  math(EXPR _watchdogMs "${_timeout} * 1000")
  foreach(_src ${_tests})
    get_filename_component(_stem ${_src} NAME_WE)
    set(_exe ${prefix}_${_stem})
    add_executable(${_exe} ${_src} ${_helpers})
    set_target_properties(${_exe} PROPERTIES AUTOMOC ON
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${_exe} PRIVATE ${ARG_DEPS} qx_uitestsupport Qt6::Test)
    add_dependencies(${_exe} qx_data)
    set(_env "QX_BIN_DIR=${QX_BIN_DIR};QX_SCREENS_DIR=${CMAKE_BINARY_DIR}/screens;QTEST_FUNCTION_TIMEOUT=${_watchdogMs}")
    add_test(NAME ${_exe} COMMAND ${_exe})
    set_tests_properties(${_exe} PROPERTIES TIMEOUT ${_timeout}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${_env}")
    if(ARG_LOCK)
      set_tests_properties(${_exe} PROPERTIES RESOURCE_LOCK ${ARG_LOCK})
    endif()
    if(_stem IN_LIST ARG_XCB)
      add_test(NAME ${_exe}_xcb COMMAND xvfb-run --auto-servernum
        --server-args=-screen\ 0\ 1280x1024x24 $<TARGET_FILE:${_exe}>)
      set_tests_properties(${_exe}_xcb PROPERTIES TIMEOUT ${_timeout}
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;QX_SCREEN_SUFFIX=_xcb;${_env}"
        RESOURCE_LOCK "xvfb;${ARG_LOCK}")
    endif()
    set(_pairs ${_procPairs})
    while(_pairs)
      list(POP_FRONT _pairs _count _regex)
      if(_stem MATCHES "${_regex}")
        set_tests_properties(${_exe} PROPERTIES PROCESSORS ${_count})
        if(TEST ${_exe}_xcb)
          set_tests_properties(${_exe}_xcb PROPERTIES PROCESSORS ${_count})
        endif()
      endif()
    endwhile()
  endforeach()
endfunction()
