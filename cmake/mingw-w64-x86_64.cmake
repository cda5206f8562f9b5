# Cross build for 64-bit Windows with Debian's mingw-w64.
# The -posix compilers: the -win32 thread model has no std::mutex or std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VP_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VP_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static libstdc++, libgcc and winpthread: the programs run without the compiler's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
