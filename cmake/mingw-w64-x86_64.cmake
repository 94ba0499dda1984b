# Cross-builds for 64-bit Windows on Debian with mingw-w64.
#
# The compilers are named in full: the -posix ones have the POSIX thread
# model, where the C++ library has std::thread and std::mutex (gcc 12's
# win32 model has neither). Everything links with -static, so that no DLL
# of the compiler's runtime (libgcc_s, libstdc++, libwinpthread) has to lie
# beside a program or vtr.dll. Programs that a build runs (the tests, and
# gtest_discover_tests listing them) run under wine, in a wine prefix of
# the build's own (scripts/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Libraries, headers and CMake packages come from the compiler's own tree
# and from the prefixes that CMAKE_PREFIX_PATH names (the dependencies built
# for Windows: scripts/windows-deps.sh), never from the Linux host's, where
# a library of the same name is a Linux one; programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT -static)
endforeach()

get_filename_component(wine_run ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_run} ${CMAKE_BINARY_DIR}/wine)
