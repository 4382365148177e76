# The Windows program's own targets (included by the top-level file in a Windows build):
#   windows_program   the program, its application module and the plugins, in bin/
#   windows_tests     the test programs of the code that only Windows runs, which scripts/test
#                     runs under wine (the whole test suite runs on Linux)
#   windows_package   orvane-windows-x64.zip: the program with the Qt libraries and plugins and
#                     the compiler's runtime it needs, ready to unzip and run

set(ORVANE_WINDOWS_PLUGINS)
get_property(plugin_targets DIRECTORY ${CMAKE_SOURCE_DIR}/plugins PROPERTY BUILDSYSTEM_TARGETS)
foreach(target IN LISTS plugin_targets)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    list(APPEND ORVANE_WINDOWS_PLUGINS ${target})
  endif()
endforeach()

add_custom_target(windows_program)
add_dependencies(windows_program orvane app orvane_engine ${ORVANE_WINDOWS_PLUGINS})

set(ORVANE_WINDOWS_TEST_TARGETS
  host_windows_tests
  orvane_engine_tests
  qor_shared_preferences_tests
  xlsx_reader_tests
  orvane_reader_tests
  sqlite_access_tests
  orvane_local_data_tests
  qor_themes_tests
  qor_custom_http_client_tests
  qor_core_tests)
add_custom_target(windows_tests)
add_dependencies(windows_tests ${ORVANE_WINDOWS_TEST_TARGETS})
# scripts/test reads which programs to run from here.
# One line per program, with the filter of what it runs there: the workbook reader's tests of
# damaged and hostile workbooks exercise no code of Windows' own and take minutes under wine.
set(xlsx_reader_tests_filter
  "-DamagedWorkbook.*:HostileShape.LongAttribute*:HostileShape.AHighlyCompressible*:*ZipBomb")
# The engine's tests once more with Qt's Windows platform, for the view inside a host's window.
set(windows_tests "orvane_engine_tests --gtest_filter=*WindowsHost* -platform windows\n")
foreach(target IN LISTS ORVANE_WINDOWS_TEST_TARGETS)
  if(DEFINED ${target}_filter)
    string(APPEND windows_tests "${target} --gtest_filter=${${target}_filter}\n")
  else()
    string(APPEND windows_tests "${target}\n")
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/windows_tests.txt "${windows_tests}")

# The Qt libraries and plugins the program loads, the compiler's runtime and the package.
get_target_property(qt_core_location Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(ORVANE_QT_BIN ${qt_core_location} DIRECTORY)
get_filename_component(ORVANE_QT_PREFIX ${ORVANE_QT_BIN} DIRECTORY)
# The compiler's runtime DLLs and mingw's own (zlib) are looked for where the compiler has them.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE runtime_stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(runtime_stdcxx_dir ${runtime_stdcxx} DIRECTORY)
set(ORVANE_WINDOWS_RUNTIME_DIRS ${runtime_stdcxx_dir})
foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
  list(APPEND ORVANE_WINDOWS_RUNTIME_DIRS ${root}/bin ${root}/lib)
endforeach()
if(CMAKE_OBJDUMP)
  set(ORVANE_OBJDUMP ${CMAKE_OBJDUMP})
else()
  find_program(ORVANE_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)
endif()

set(package_dir ${CMAKE_BINARY_DIR}/package/orvane)
set(package_zip ${CMAKE_BINARY_DIR}/orvane-windows-x64.zip)
set(package_files $<TARGET_FILE:orvane> $<TARGET_FILE:orvane_engine>)
foreach(target IN LISTS ORVANE_WINDOWS_PLUGINS)
  list(APPEND package_files $<TARGET_FILE:${target}>)
endforeach()
add_custom_command(OUTPUT ${package_zip}
  COMMAND ${CMAKE_COMMAND}
    -DPACKAGE_DIR=${package_dir}
    -DPACKAGE_ZIP=${package_zip}
    "-DPROGRAM_FILES=${package_files}"
    -DMODULE=$<TARGET_FILE:app>
    -DQT_PREFIX=${ORVANE_QT_PREFIX}
    "-DRUNTIME_DIRS=${ORVANE_WINDOWS_RUNTIME_DIRS}"
    -DOBJDUMP=${ORVANE_OBJDUMP}
    -P ${CMAKE_SOURCE_DIR}/cmake/windows_deploy.cmake
  # The files themselves, so that a rebuilt program is packed again.
  DEPENDS windows_program ${package_files} $<TARGET_FILE:app>
    ${CMAKE_SOURCE_DIR}/cmake/windows_deploy.cmake
  COMMENT "Packing orvane-windows-x64.zip"
  VERBATIM)
add_custom_target(windows_package DEPENDS ${package_zip})
