# Common settings for every target of the project.

function(orvane_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS QT_NO_FOREACH)
  if(ORVANE_DEVELOPMENT)
    target_compile_definitions(${target} PRIVATE ORVANE_DEVELOPMENT_BUILD=1)
  endif()
endfunction()

# orvane_automoc(<target>)
# Qt's moc runs over the target only where it has something to do: where one of its sources, or
# a header beside a source with the same base name (foo.h, foo_p.h), which is where moc looks,
# declares a class or namespace for the meta-object system. A target without any still paid
# for the moc step and for compiling its empty output file with the precompiled header, about
# 2.5 s a target. The scan runs when CMake configures: the first Q_OBJECT of a target that had
# none needs a new configure (cmake .), or its link fails on the missing meta-object code.
function(orvane_automoc target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" OUTPUT_VARIABLE path)
    set(files "${path}")
    if(path MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" "" base "${path}")
      list(APPEND files "${base}.h" "${base}_p.h")
    endif()
    foreach(file IN LISTS files)
      if(EXISTS "${file}")
        file(STRINGS "${file}" declares REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
        if(declares)
          set_target_properties(${target} PROPERTIES AUTOMOC ON)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# orvane_unity_build(<target>)
# The target's sources (a library's, a test executable's) compile in batches, each batch as one
# file, which parses the project's headers and instantiates their templates once per batch
# instead of once per file. Every build of the project batches the same way, so what the tests
# run is what ships. In a batch the sources share one anonymous namespace: file-local helpers of
# one target need names of their own, which scripts/check-unity-names keeps so. GCC takes a type of a file's anonymous namespace
# for one of an included header, which its subobject-linkage warning is about.
function(orvane_unity_build target)
  if(ORVANE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# orvane_add_package(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [INCLUDE_DIR dir]
#                    [TESTS ...] [TEST_LIBS ...] [GUI] [TEST_DATA_DIR dir] [TEST_NAME name]
#                    [TEST_DEFINITIONS ...] [TEST_PRIVATE_HEADERS])
# A static library with its public headers under include/<name>/ (or below INCLUDE_DIR, which
# the library's users then include from) and its own sources' private headers under src/. With
# TESTS, its test executable <name>_tests (or TEST_NAME) as well, made by orvane_add_test from
# those sources, the library and TEST_LIBS; GUI gives it the widgets test main, and
# TEST_PRIVATE_HEADERS lets the tests include the library's private headers from src/ too.
function(orvane_add_package name)
  cmake_parse_arguments(ARG "GUI;TEST_PRIVATE_HEADERS" "INCLUDE_DIR;TEST_DATA_DIR;TEST_NAME"
    "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;TESTS;TEST_LIBS;TEST_DEFINITIONS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_INCLUDE_DIR)
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE_DIR})
  else()
    target_include_directories(${name}
      PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
      PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  orvane_automoc(${name})
  orvane_target_defaults(${name})
  orvane_unity_build(${name})
  if(ORVANE_BUILD_TESTS AND ARG_TESTS)
    set(gui)
    if(ARG_GUI)
      set(gui GUI)
    endif()
    if(NOT ARG_TEST_NAME)
      set(ARG_TEST_NAME ${name}_tests)
    endif()
    orvane_add_test(${ARG_TEST_NAME} ${gui} SOURCES ${ARG_TESTS} LIBS ${name} ${ARG_TEST_LIBS}
      DATA_DIR "${ARG_TEST_DATA_DIR}" DEFINITIONS ${ARG_TEST_DEFINITIONS})
    if(ARG_TEST_PRIVATE_HEADERS)
      target_include_directories(${ARG_TEST_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    endif()
  endif()
endfunction()

# orvane_add_test(<name> SOURCES ... [LIBS ...] [GUI] [DATA_DIR dir] [DEFINITIONS ...])
# A GoogleTest executable with the shared test main (GUI: the one that runs a QApplication, for
# tests of widgets), its tests run on Qt's offscreen platform. DEFINITIONS are compile
# definitions of the tests' own, such as the path of a fixture outside the test's folder.
function(orvane_add_test name)
  cmake_parse_arguments(ARG "GUI" "DATA_DIR" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE qor_test_support_gui ${ARG_LIBS})
  else()
    target_link_libraries(${name} PRIVATE qor_test_support ${ARG_LIBS})
  endif()
  orvane_automoc(${name})
  orvane_target_defaults(${name})
  orvane_unity_build(${name})
  if(ARG_DATA_DIR)
    target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${ARG_DATA_DIR}")
  endif()
  if(ARG_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  endif()
  # Tests are named as GoogleTest names them, without the printed parameter values, so a name
  # is the same in every run and can be selected with ctest -R.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# orvane_tune_test_targets(<dir>)
# The test executables and their support libraries below <dir>: their own code is built at -O1
# in optimised builds, which compiles about a third faster than the build type's -O3 and runs
# the tests as fast; the product's libraries they link keep the build type's optimisation.
function(orvane_tune_test_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if((type STREQUAL "EXECUTABLE" AND target MATCHES "_tests$")
        OR (type STREQUAL "STATIC_LIBRARY" AND target MATCHES "test_support"))
      target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    orvane_tune_test_targets(${subdir})
  endforeach()
endfunction()

# orvane_share_precompiled_headers(<dir>)
# The heavy headers from outside the project (the standard library, Qt Core, Gui and Widgets,
# QCoro; GoogleTest for test code) are compiled once per build and every
# target below <dir> that takes the common settings reuses them, which saves parsing them in
# each of the build's source files. Only headers from outside the project are precompiled, so a
# change to the project's own code never rebuilds them. Test code (built at -O1) and product
# code (the build type's optimisation) each have their own.
# The JSON library stays out: in every source file that takes it from here its templates are
# instantiated again at the file's end, which doubled the cost of a file that reads no JSON;
# headers declare Json through qor_entities/json_fwd.h and the files that use it include it.
set(ORVANE_PRODUCT_PRECOMPILED_HEADERS
  <algorithm> <functional> <memory> <optional> <string> <utility> <variant> <vector>
  <QObject> <QString> <QStringList> <QList> <QHash> <QMap> <QVariant> <QDateTime> <QLocale>
  <QPointer> <QTimer> <QWidget> <QPainter> <QColor> <QFont> <QEvent>
  <QCoro/QCoroTask>)
set(ORVANE_TEST_PRECOMPILED_HEADERS ${ORVANE_PRODUCT_PRECOMPILED_HEADERS} <gtest/gtest.h>)

# The compiler takes a precompiled header only where the command line defines the same macros as
# when it was made, so the two hosts below define what every library and test defines (the
# project's common settings, Qt's QT_NO_DEBUG outside Debug builds) and take the headers' folders
# without linking the libraries, whose QT_<module>_LIB macros vary from target to target and
# appear in none of these headers.
function(orvane_add_precompiled_headers_host name)
  add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/empty.cpp)
  orvane_target_defaults(${name})
  # Qt's platform settings too: on Windows they define UNICODE, the WIN32 macros and mingw's
  # secure API, which every target that links Qt compiles with.
  target_compile_definitions(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>
    $<TARGET_PROPERTY:Qt6::Platform,INTERFACE_COMPILE_DEFINITIONS>)
  target_include_directories(${name} SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:QCoro6::Core,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:nlohmann_json::nlohmann_json,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

function(orvane_share_precompiled_headers dir)
  if(NOT TARGET orvane_pch_product)
    orvane_add_precompiled_headers_host(orvane_pch_product)
    target_precompile_headers(orvane_pch_product PRIVATE ${ORVANE_PRODUCT_PRECOMPILED_HEADERS})
    if(ORVANE_BUILD_TESTS)
      orvane_add_precompiled_headers_host(orvane_pch_tests)
      target_compile_definitions(orvane_pch_tests PRIVATE GTEST_HAS_PTHREAD=1)
      target_compile_options(orvane_pch_tests PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
      target_precompile_headers(orvane_pch_tests PRIVATE ${ORVANE_TEST_PRECOMPILED_HEADERS})
    endif()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    # Executables other than the tests are built position-independent as executables (-fPIE),
    # which a header precompiled for libraries does not serve.
    if(target MATCHES "^orvane_pch_" OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY"
        OR (type STREQUAL "EXECUTABLE" AND NOT target MATCHES "_tests$"))
      continue()
    endif()
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    get_target_property(without_qt ${target} ORVANE_WITHOUT_QT)
    if(NOT definitions OR NOT "QT_NO_KEYWORDS" IN_LIST definitions OR without_qt)
      continue()
    endif()
    if(ORVANE_BUILD_TESTS AND ((type STREQUAL "EXECUTABLE" AND target MATCHES "_tests$")
        OR (type STREQUAL "STATIC_LIBRARY" AND target MATCHES "test_support")))
      set(donor orvane_pch_tests)
      # GoogleTest's own setting, which its precompiled header holds, also for the test
      # helpers that do not link it.
      target_compile_definitions(${target} PRIVATE GTEST_HAS_PTHREAD=1)
    else()
      set(donor orvane_pch_product)
    endif()
    # The headers' own folders, so that the target still compiles should the compiler find the
    # precompiled form unusable and read the headers instead.
    target_include_directories(${target} SYSTEM PRIVATE
      $<TARGET_PROPERTY:${donor},INCLUDE_DIRECTORIES>)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    orvane_share_precompiled_headers(${subdir})
  endforeach()
endfunction()
