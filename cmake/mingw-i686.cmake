# Cross build of the 32-bit Windows DLLs with Debian's mingw-w64 (g++-mingw-w64-i686);
# programs of the build run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(DAR_MINGW_TRIPLE i686-w64-mingw32)
# Debian installs GCC in two thread models; googletest needs std::mutex, which GCC 12
# has only in the posix one. Everything is linked statically (cmake/mingw-dll.cmake), so
# its thread library adds no DLL.
find_program(CMAKE_C_COMPILER NAMES ${DAR_MINGW_TRIPLE}-gcc-posix ${DAR_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${DAR_MINGW_TRIPLE}-g++-posix ${DAR_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${DAR_MINGW_TRIPLE}-windres)
find_program(CMAKE_DLLTOOL NAMES ${DAR_MINGW_TRIPLE}-dlltool REQUIRED)
find_program(CMAKE_OBJDUMP NAMES ${DAR_MINGW_TRIPLE}-objdump REQUIRED)
find_program(CMAKE_OBJCOPY NAMES ${DAR_MINGW_TRIPLE}-objcopy REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${DAR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(CMAKE_CROSSCOMPILING_EMULATOR NAMES wine)
