# Builds for 64-bit Windows with mingw-w64's POSIX-thread compilers: a cross build on Linux, or a
# native build on Windows with the mingw-w64 compilers on the PATH.
#
# ORVANE_WINDOWS_SDK (a cache variable or the environment variable of that name) is the prefix
# that scripts/windows-sdk fills with Qt and the other libraries the program links; it is
# searched first. Without it only the Windows host and its tests can be built, and those link
# everything statically, so they run under wine without the compiler's runtime DLLs. With it,
# the program shares the C++ runtime with the Qt DLLs, so it links the runtime as a DLL too
# (two copies of it would not agree on exceptions and allocations across the DLLs).
if(NOT ORVANE_WINDOWS_SDK AND DEFINED ENV{ORVANE_WINDOWS_SDK})
  set(ORVANE_WINDOWS_SDK "$ENV{ORVANE_WINDOWS_SDK}")
endif()
# try_compile projects read this file again; they must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANE_WINDOWS_SDK)

if(CMAKE_HOST_WIN32)
  set(CMAKE_C_COMPILER gcc)
  set(CMAKE_CXX_COMPILER g++)
  set(CMAKE_RC_COMPILER windres)
  if(ORVANE_WINDOWS_SDK)
    list(PREPEND CMAKE_PREFIX_PATH "${ORVANE_WINDOWS_SDK}")
  endif()
  return()
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(ORVANE_WINDOWS_SDK)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${ORVANE_WINDOWS_SDK}")
  # The libraries' pkg-config files are those of the prefix, never the build machine's.
  set(ENV{PKG_CONFIG_LIBDIR} "${ORVANE_WINDOWS_SDK}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
  # Qt's cross build runs the build machine's Qt tools (moc, rcc, uic) of the same version.
  if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
  endif()
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT ORVANE_WINDOWS_SDK)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endif()
