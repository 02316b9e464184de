# Every library and test executable names its source files; nothing is
# gathered by globbing, so a build never depends on which files happen to lie
# in a folder (CMake advises against globbing sources). The headers are listed
# too: AUTOMOC and the IDEs see them.

# cyclara_library(<name> SOURCES <files...> [DEPS <targets...>])
# Builds the files (relative to the calling folder) into the static library
# <name>. A library with no .cpp yet becomes an interface library, so later
# code can link against it before it has any.
function(cyclara_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(_cpp ${ARG_SOURCES})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE ${ARG_SOURCES})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# cyclara_test(<name> [QT] SOURCES <files...> DEPS <targets...>)
# One GoogleTest executable of the listed files. With QT the executable gets a
# main that creates a QApplication first; Qt tests run on the offscreen
# platform unless the environment says otherwise.
function(cyclara_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} cyclara_qt_test_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE
    CYCLARA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    CYCLARA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_MODE PRE_TEST)
endfunction()
