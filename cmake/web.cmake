# The game as a web page: index.html, razgadka.js and razgadka.wasm with
# the icons, in the build folder, which any static web server can host.
add_library(backend_web OBJECT
  platform/web/backend.cpp
  platform/web/window.cpp
  platform/web/input.cpp
  platform/web/pointer.cpp
  platform/web/sound.cpp
  platform/web/files.cpp)
target_link_libraries(backend_web PUBLIC platform_core)

add_executable(razgadka shell/main.cpp)
target_link_libraries(razgadka PRIVATE razgadka_game backend_web)
target_link_options(razgadka PRIVATE
  -sENVIRONMENT=web
  # The game's waits (a key, a delay) give the browser its event loop back.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sEXIT_RUNTIME=0
  -sMALLOC=emmalloc
  -lidbfs.js
  # Laid out as an install: the help files where the game looks beside itself.
  # (SHELL: keeps CMake from folding the second --embed-file into the first.)
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets/help.txt@/usr/share/games/razgadka/help.txt"
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/assets/help-en.txt@/usr/share/games/razgadka/help-en.txt")
set_property(TARGET razgadka APPEND PROPERTY LINK_DEPENDS ${HELP_FILES})

configure_file(platform/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
set(WEB_ICONS)
foreach(size 16 32 256)
  set(icon ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E copy ${HOST_ICONS}/${size}x${size}/razgadka.png ${icon}
    DEPENDS ${HOST_ICONS}/${size}x${size}/razgadka.png)
  list(APPEND WEB_ICONS ${icon})
endforeach()
add_custom_target(web_icons ALL DEPENDS ${WEB_ICONS})

# The page in headless Chromium, served on 127.0.0.1 (tests/web/run.sh).
enable_testing()
add_test(NAME browser COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run.sh ${CMAKE_BINARY_DIR})
set_tests_properties(browser PROPERTIES TIMEOUT 300)

# The main-menu frame of the native benchmark, in wasm under node
# (bench/measure_web.sh).
add_executable(web_frame_bench bench/web/frame.cpp)
target_link_libraries(web_frame_bench PRIVATE razgadka_game)
target_link_options(web_frame_bench PRIVATE -sENVIRONMENT=node)
set_target_properties(web_frame_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
