# qx_library(<name> [QT] DEPS <targets...>)
# One static library per source folder, made of every .cpp in that folder.
# Folders without sources yet give an interface library, so that the
# dependency graph stands from the first day.
function(qx_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# qx_gtest(<name> [LOCK <resource>] DEPS <targets...>): one GoogleTest program
# per test folder, made of every .cpp in it, registered test by test with CTest.
# Tests that use the per-user named objects of the job protocol take the
# resource lock "ipc", so that CTest never runs two of them at once.
function(qx_gtest name)
  cmake_parse_arguments(ARG "" "LOCK" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} qx_testsupport GTest::gtest_main)
  add_dependencies(${name} qx_data)
  set(_props ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QX_BIN_DIR=${QX_BIN_DIR}" TIMEOUT 600)
  if(ARG_LOCK)
    list(APPEND _props RESOURCE_LOCK ${ARG_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
endfunction()
