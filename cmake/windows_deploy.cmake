# Gathers the Windows program into PACKAGE_DIR and packs it into PACKAGE_ZIP (cmake -P):
#   orvane.exe, the engine and the plugin DLLs        PROGRAM_FILES
#   data\app.so, the application module               MODULE
#   data\assets, the folder the host names for the program's assets (they are built into the
#                module; the folder stays for the engine's layout)
#   the Qt DLLs and plugins it loads                  from QT_PREFIX
#   every other DLL these import that is not Windows' own (the compiler's C++ runtime, zlib),
#   found in the folders RUNTIME_DIRS with OBJDUMP
# Qt looks for its plugins in the program's folder, so they sit beside orvane.exe.
foreach(variable PACKAGE_DIR PACKAGE_ZIP PROGRAM_FILES MODULE QT_PREFIX RUNTIME_DIRS OBJDUMP)
  if(NOT ${variable})
    message(FATAL_ERROR "windows_deploy: ${variable} is not set")
  endif()
endforeach()

set(qt_libraries Core Gui Widgets Network Concurrent Multimedia Positioning)
# Plugins by folder: the windows platform, the native style, the image formats the screens
# show, TLS over Windows' own schannel, network reachability, and Windows Media Foundation
# for the camera.
set(qt_plugins
  platforms/qwindows.dll
  styles/qwindowsvistastyle.dll
  imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll
  tls/qschannelbackend.dll tls/qcertonlybackend.dll
  networkinformation/qnetworklistmanager.dll
  multimedia/windowsmediaplugin.dll)

file(REMOVE_RECURSE ${PACKAGE_DIR})
file(MAKE_DIRECTORY ${PACKAGE_DIR}/data/assets)
file(COPY ${PROGRAM_FILES} DESTINATION ${PACKAGE_DIR})
file(COPY ${MODULE} DESTINATION ${PACKAGE_DIR}/data)
foreach(library IN LISTS qt_libraries)
  file(COPY ${QT_PREFIX}/bin/Qt6${library}.dll DESTINATION ${PACKAGE_DIR})
endforeach()
foreach(plugin IN LISTS qt_plugins)
  set(source ${QT_PREFIX}/plugins/${plugin})
  if(EXISTS ${source})
    get_filename_component(folder ${plugin} DIRECTORY)
    file(COPY ${source} DESTINATION ${PACKAGE_DIR}/${folder})
  elseif(plugin MATCHES "^(platforms|styles)/")
    message(FATAL_ERROR "windows_deploy: ${source} is missing")
  else()
    message(STATUS "windows_deploy: ${plugin} was not built; left out")
  endif()
endforeach()

# What the program's files import: found ones are copied beside the program; the others must be
# Windows' own, which every Windows has.
file(GLOB_RECURSE binaries ${PACKAGE_DIR}/*.exe ${PACKAGE_DIR}/*.dll)
list(APPEND binaries ${PACKAGE_DIR}/data/app.so)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${OBJDUMP})
file(GET_RUNTIME_DEPENDENCIES
  LIBRARIES ${binaries}
  DIRECTORIES ${PACKAGE_DIR} ${QT_PREFIX}/bin ${RUNTIME_DIRS}
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
  RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved)
foreach(library IN LISTS resolved)
  get_filename_component(folder ${library} DIRECTORY)
  if(NOT folder STREQUAL PACKAGE_DIR)
    file(COPY ${library} DESTINATION ${PACKAGE_DIR})
  endif()
endforeach()

get_filename_component(package_parent ${PACKAGE_DIR} DIRECTORY)
get_filename_component(package_name ${PACKAGE_DIR} NAME)
file(REMOVE ${PACKAGE_ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${PACKAGE_ZIP} --format=zip ${package_name}
  WORKING_DIRECTORY ${package_parent} RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "windows_deploy: packing ${PACKAGE_ZIP} failed")
endif()
