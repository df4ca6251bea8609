# SDL2 for a target that Debian does not package it for (Windows): built from
# Debian's own libsdl2 source package with this build's toolchain, once per
# build folder, into <build>/sdl2/prefix. A static library, so the game is one
# file. Give RAZGADKA_SDL2_SOURCE to build an unpacked SDL2 tree instead.
set(RAZGADKA_SDL2_SOURCE "" CACHE PATH "An unpacked SDL2 source tree (default: Debian's libsdl2 source package)")

function(sdl2_step what log)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_FILE ${log} ERROR_FILE ${log}.err)
  if(NOT status EQUAL 0)
    file(READ ${log}.err err)
    message(FATAL_ERROR "SDL2: ${what} failed (${status}); see ${log}\n${err}")
  endif()
endfunction()

function(build_sdl2_from_source prefix)
  if(EXISTS ${prefix}/lib/cmake/SDL2/SDL2Config.cmake)
    return()
  endif()
  set(work ${CMAKE_BINARY_DIR}/sdl2)
  file(MAKE_DIRECTORY ${work})
  set(src ${RAZGADKA_SDL2_SOURCE})
  if(NOT src)
    set(src ${work}/src)
    if(NOT EXISTS ${src}/CMakeLists.txt)
      message(STATUS "SDL2: fetching Debian's libsdl2 source package")
      file(REMOVE_RECURSE ${work}/fetch ${src})
      file(MAKE_DIRECTORY ${work}/fetch)
      execute_process(COMMAND apt-get source --download-only libsdl2
        WORKING_DIRECTORY ${work}/fetch RESULT_VARIABLE status
        OUTPUT_FILE ${work}/fetch.log ERROR_FILE ${work}/fetch.log.err)
      file(GLOB dsc ${work}/fetch/libsdl2_*.dsc)
      if(NOT status EQUAL 0 OR NOT dsc)
        message(FATAL_ERROR "SDL2: 'apt-get source libsdl2' failed: apt needs deb-src entries "
          "(scripts/setup.sh adds them), or give -DRAZGADKA_SDL2_SOURCE=<unpacked SDL2 source>; see ${work}/fetch.log.err")
      endif()
      sdl2_step("unpacking" ${work}/unpack.log dpkg-source --no-check -x ${dsc} ${src})
    endif()
  endif()
  message(STATUS "SDL2: building ${src} for ${CMAKE_SYSTEM_NAME} (about a minute)")
  set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  if(NOT jobs)
    cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  sdl2_step("configuring" ${work}/configure.log ${CMAKE_COMMAND} -S ${src} -B ${work}/build
    -G ${CMAKE_GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${prefix} -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    # SDL's assertions name their source files: not with this machine's folders.
    -DCMAKE_C_FLAGS=-ffile-prefix-map=${src}=SDL2 ${ARGN})
  sdl2_step("building" ${work}/build.log ${CMAKE_COMMAND} --build ${work}/build --parallel ${jobs})
  sdl2_step("installing" ${work}/install.log ${CMAKE_COMMAND} --install ${work}/build)
endfunction()
