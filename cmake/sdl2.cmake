# SDL2 through its CMake package (Debian's, Homebrew's, the one built here
# for Windows); pkg-config where a system has only that. RAZGADKA_SDL2 names
# the target to link.
if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT SDL2_DIR)
  include(${CMAKE_CURRENT_LIST_DIR}/sdl2-source.cmake)
  build_sdl2_from_source(${CMAKE_BINARY_DIR}/sdl2/prefix)
  set(SDL2_DIR ${CMAKE_BINARY_DIR}/sdl2/prefix/lib/cmake/SDL2 CACHE PATH "SDL2's CMake package" FORCE)
endif()

find_package(SDL2 CONFIG QUIET)
if(TARGET SDL2::SDL2)
  set(RAZGADKA_SDL2 SDL2::SDL2)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  set(RAZGADKA_SDL2 PkgConfig::SDL2)
endif()
