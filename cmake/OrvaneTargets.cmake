# Common settings for every target of the project.

function(orvane_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS QT_NO_FOREACH)
  if(ORVANE_DEVELOPMENT)
    target_compile_definitions(${target} PRIVATE ORVANE_DEVELOPMENT_BUILD=1)
  endif()
endfunction()

# orvane_add_package(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library with its public headers under include/<name>/.
function(orvane_add_package name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  orvane_target_defaults(${name})
endfunction()

# orvane_add_test(<name> SOURCES ... [LIBS ...] [DATA_DIR dir])
# One GoogleTest executable per package, with the shared test main.
function(orvane_add_test name)
  cmake_parse_arguments(ARG "" "DATA_DIR" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qor_test_support ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  orvane_target_defaults(${name})
  if(ARG_DATA_DIR)
    target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${ARG_DATA_DIR}")
  endif()
  gtest_discover_tests(${name}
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
