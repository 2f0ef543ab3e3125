# What the MinGW-w64 toolchain files share: the one that includes this names the target's
# processor (CMAKE_SYSTEM_PROCESSOR) and MinGW-w64's triplet for it (BRIKKON_MINGW_TRIPLET).

set(CMAKE_SYSTEM_NAME Windows)

# The posix-threads variant: the default win32-threads one has no std::mutex or std::thread.
set(CMAKE_C_COMPILER ${BRIKKON_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRIKKON_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BRIKKON_MINGW_TRIPLET}-windres)

# Every program comes out as one self-contained .exe: the GCC runtime, libstdc++ and
# winpthreads linked in, so nothing has to sit beside it (without this, a program built here
# stops at start for want of libwinpthread-1.dll). Test programs then run under Wine as they are.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT DEFINED BRIKKON_MINGW_DEPS AND DEFINED ENV{BRIKKON_MINGW_DEPS})
  set(BRIKKON_MINGW_DEPS "$ENV{BRIKKON_MINGW_DEPS}")
endif()
set(BRIKKON_MINGW_DEPS "${BRIKKON_MINGW_DEPS}" CACHE PATH
    "Prefix of the cross-built libraries (the output of scripts/windows/build-deps.sh)")
# try_compile projects read this file again: hand them the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRIKKON_MINGW_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${BRIKKON_MINGW_TRIPLET})
if(BRIKKON_MINGW_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${BRIKKON_MINGW_DEPS}")
  list(APPEND CMAKE_PREFIX_PATH "${BRIKKON_MINGW_DEPS}")
endif()
# Tools come from the build machine; headers, libraries and packages only from the roots above.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest, and test discovery at build time, run the Windows programs through Wine when it is here.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(BRIKKON_WINE NAMES wine wine64)
  if(BRIKKON_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${BRIKKON_WINE}")
  endif()
endif()
