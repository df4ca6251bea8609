# SDL2 through its CMake package (Debian's, Homebrew's, the one
# scripts/sdl2-windows.sh builds for Windows); pkg-config where a system has
# only that. RAZGADKA_SDL2 names the target to link. 2.26 or newer: the
# window's size in pixels (SDL_GetWindowSizeInPixels) came with it.
set(RAZGADKA_SDL2_MIN 2.26)
if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT SDL2_DIR)
  message(FATAL_ERROR "SDL2 for Windows: make windows builds it with scripts/sdl2-windows.sh; "
    "give its package as -DSDL2_DIR=<folder>/prefix/lib/cmake/SDL2")
endif()

find_package(SDL2 ${RAZGADKA_SDL2_MIN} CONFIG QUIET)
if(TARGET SDL2::SDL2)
  set(RAZGADKA_SDL2 SDL2::SDL2)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2>=${RAZGADKA_SDL2_MIN})
  set(RAZGADKA_SDL2 PkgConfig::SDL2)
endif()
