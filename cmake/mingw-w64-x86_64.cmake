# Cross build of the Windows program with mingw-w64 (x86_64, POSIX threads).
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DVSI_HOST_TOOLS_DIR=build/linux/tools/embed -DVSI_BROTLI_SOURCE_DIR=<Debian brotli source>
# tools/test/windows.sh does all of it. Tests run under wine in a prefix of
# the build folder's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VSI_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VSI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VSI_MINGW_TRIPLET}-g++-posix)
set(CMAKE_ASM_COMPILER ${VSI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_RC_COMPILER ${VSI_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${VSI_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VSI_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${VSI_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows 10 API level; the Unicode entry points of the Win32 API; no min and
# max macros from windows.h.
set(VSI_WINDOWS_DEFINES "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DUNICODE -D_UNICODE -DNOMINMAX")
set(CMAKE_C_FLAGS_INIT "${VSI_WINDOWS_DEFINES}")
set(CMAKE_CXX_FLAGS_INIT "${VSI_WINDOWS_DEFINES}")

# One self-contained .exe: the GCC runtime, libstdc++ and winpthread linked
# in, so that nothing has to be found beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Libraries of the mingw-w64 target only: pkg-config and find_package never
# see the build machine's own, except the header-only nlohmann-json, whose
# Debian package files are staged under a root of their own that holds
# nothing else (the machine's other headers would shadow the mingw-w64 ones).
set(ENV{PKG_CONFIG_LIBDIR} /usr/${VSI_MINGW_TRIPLET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(VSI_CROSS_STAGE ${CMAKE_BINARY_DIR}/cross-stage)
if(EXISTS /usr/share/cmake/nlohmann_json AND NOT EXISTS ${VSI_CROSS_STAGE}/usr/include/nlohmann)
  file(MAKE_DIRECTORY ${VSI_CROSS_STAGE}/usr/include ${VSI_CROSS_STAGE}/usr/share/cmake)
  file(COPY /usr/share/cmake/nlohmann_json DESTINATION ${VSI_CROSS_STAGE}/usr/share/cmake)
  file(CREATE_LINK /usr/include/nlohmann ${VSI_CROSS_STAGE}/usr/include/nlohmann SYMBOLIC)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${VSI_CROSS_STAGE})

# Tests and test discovery run the .exe files under 64-bit wine, quietly, in
# a prefix inside the build folder (tools/test/windows.sh creates it once).
find_program(VSI_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT VSI_WINE64)
  find_program(VSI_WINE64 NAMES wine64 wine)
endif()
set(VSI_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${VSI_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${VSI_WINE64})
# Discover the tests when ctest runs, not while building: a build runs many
# discoveries at once, and wine's start-up belongs to the test step.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
