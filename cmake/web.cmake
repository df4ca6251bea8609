# The game as a web page: build-web/site/ holds only what a web server
# needs (the page, its script and program, the icons, the manifest and the
# offline copy's worker), and razgadka-<version>-web.zip the same, with
# index.html at its root.
add_library(backend_web OBJECT
  platform/web/backend.cpp
  platform/web/window.cpp
  platform/web/input.cpp
  platform/web/pointer.cpp
  platform/web/sound.cpp
  platform/web/files.cpp)
target_link_libraries(backend_web PUBLIC platform_core)

add_executable(razgadka shell/main.cpp shell/exchange.cpp)
target_link_libraries(razgadka PRIVATE razgadka_game backend_web)
target_link_options(razgadka PRIVATE
  -sENVIRONMENT=web
  # The game's waits (a key, a delay) give the browser its event loop back.
  # ASYNCIFY_IGNORE_INDIRECT takes 14 KB off the program, and holds only by
  # this rule: no call through a pointer (a function pointer, a virtual
  # function, std::function) may be on the stack while the game waits. Such
  # a call is left uninstrumented, and the wait traps on it ("RuntimeError:
  # unreachable"), unless the compiler happened to inline it away. The
  # unoptimised page, which inlines nothing, is built and played through
  # every wait by the test browser_debug below.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IGNORE_INDIRECT
  -sEXIT_RUNTIME=0
  -sMALLOC=emmalloc
  # (Every file of this build is compiled with -mbulk-memory, CMakeLists.txt:
  # memory.copy and memory.fill need Chrome or Edge 75, Firefox 79, Safari
  # 15; the minified script's own syntax already needs Chrome 85 and Safari
  # 14, so only Safari 14 is left out.)
  # The program's last pass for its size: 4.7 KB less to fetch gzipped, for
  # a main-menu frame of 193 us where it took 169 (bench/web/frame.cpp).
  # The unoptimised page stays unoptimised.
  $<$<NOT:$<CONFIG:Debug>>:-Oz>
  # The browser's storage (storage.js), and what the page asks of the game.
  --pre-js ${CMAKE_SOURCE_DIR}/platform/web/storage.js
  # The runtime's files made without an exception: the first frame comes
  # 1-2 ms sooner (fs-start.js says why).
  --js-library ${CMAKE_SOURCE_DIR}/platform/web/fs-start.js
  # The script's first line asks the browser to compile all of it while it
  # arrives, off the page's thread, rather than each function as it is first
  # called: the first frame comes 2 ms sooner.
  --extern-pre-js ${CMAKE_SOURCE_DIR}/platform/web/compile-hint.js
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_razgadka_check,_razgadka_in_game,_razgadka_read_limit)
# Laid out as an install: the help files where the game looks beside itself,
# under their names. The browser's own, which speak of its storage and the
# page's menu, not of folders and variables the browser has none of.
# (SHELL: keeps CMake from folding the second --embed-file into the first.)
set(WEB_HELP_FILES)
foreach(name IN LISTS HELP_NAMES)
  string(REPLACE "help" "help-web" web_name ${name})
  set(help ${CMAKE_SOURCE_DIR}/assets/${web_name})
  target_link_options(razgadka PRIVATE "SHELL:--embed-file ${help}@/usr/share/games/razgadka/${name}")
  list(APPEND WEB_HELP_FILES ${help})
endforeach()
set_property(TARGET razgadka APPEND PROPERTY LINK_DEPENDS ${WEB_HELP_FILES} ${CMAKE_SOURCE_DIR}/platform/web/storage.js
  ${CMAKE_SOURCE_DIR}/platform/web/compile-hint.js ${CMAKE_SOURCE_DIR}/platform/web/fs-start.js)

# The script minified by the closure compiler, which renames whatever is
# not in quotes (storage.js and the EM_JS code quote every name the page,
# the browser and the saves' files share): a third less to fetch and to
# compile at the start. Its native Linux build from npm, pinned in
# tools/closure/, installed once into closure/ here. The unoptimised page
# goes without.
option(RAZGADKA_CLOSURE "Minify the page's script with the closure compiler from npm" ON)
if(RAZGADKA_CLOSURE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  find_program(NPM npm REQUIRED)
  set(CLOSURE_DIR ${CMAKE_BINARY_DIR}/closure)
  set(CLOSURE ${CLOSURE_DIR}/node_modules/google-closure-compiler-linux/compiler)
  set(CLOSURE_LOCK ${CMAKE_SOURCE_DIR}/tools/closure/package-lock.json)
  add_custom_command(OUTPUT ${CLOSURE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CLOSURE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tools/closure/package.json ${CLOSURE_LOCK} ${CLOSURE_DIR}
    COMMAND ${NPM} ci --prefix ${CLOSURE_DIR} --no-audit --no-fund --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch ${CLOSURE}
    DEPENDS ${CLOSURE_LOCK}
    COMMENT "Installing the closure compiler from npm (tools/closure/; -DRAZGADKA_CLOSURE=OFF goes without)" VERBATIM)
  add_custom_target(closure DEPENDS ${CLOSURE})
  add_dependencies(razgadka closure)
  target_link_options(razgadka PRIVATE --closure 1)
  set_property(TARGET razgadka PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${CLOSURE}")
  set_property(TARGET razgadka APPEND PROPERTY LINK_DEPENDS ${CLOSURE})
endif()

set(SITE ${CMAKE_BINARY_DIR}/site)
set(WEB_ZIP ${CMAKE_BINARY_DIR}/razgadka-${PROJECT_VERSION}-web.zip)
set(SITE_SOURCES)
foreach(f index.html sw.js manifest.webmanifest)
  list(APPEND SITE_SOURCES ${CMAKE_SOURCE_DIR}/platform/web/${f})
endforeach()
# The icons the page and its manifest name.
set(SITE_ICON_SIZES 16 32 192 256 512)
foreach(size IN LISTS SITE_ICON_SIZES)
  list(APPEND SITE_SOURCES ${HOST_ICONS}/${size}x${size}/razgadka.png)
endforeach()
# The installed app's icon for masks of any shape (a circle, a squircle):
# the ball in its middle, on black.
set(MASKABLE_ICON ${CMAKE_BINARY_DIR}/icon-maskable.png)
add_custom_command(OUTPUT ${MASKABLE_ICON}
  COMMAND ${MAKEICON} --maskable 512 ${MASKABLE_ICON}
  DEPENDS ${MAKEICON} COMMENT "Drawing the maskable icon")
add_custom_command(OUTPUT ${SITE}/index.html ${WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/platform/web -DPROGRAM=$<TARGET_FILE_DIR:razgadka>
    -DICONS=${HOST_ICONS} "-DICON_SIZES=${SITE_ICON_SIZES}" -DMASKABLE=${MASKABLE_ICON}
    -DSITE=${SITE} -DZIP=${WEB_ZIP} -DVERSION=${PROJECT_VERSION}
    -P ${CMAKE_SOURCE_DIR}/cmake/site.cmake
  DEPENDS razgadka ${SITE_SOURCES} ${MASKABLE_ICON} ${CMAKE_SOURCE_DIR}/cmake/site.cmake
  COMMENT "Putting the site together: ${SITE}" VERBATIM)
add_custom_target(site ALL DEPENDS ${SITE}/index.html ${WEB_ZIP})

# The page in headless Chromium, served on 127.0.0.1 (tests/web/run.sh):
# played as a player would; its faults that lost or spoiled games; the page
# as an app (offline, updates, the saves taken out and brought back, the
# manifest, the zip); the page as hosts serve it and frame it; its own menu.
# They share
# the npm folder, so they run one at a time.
enable_testing()
set(FONT_TABLE ${CMAKE_BINARY_DIR}/generated/font_cp866.inc)
add_test(NAME browser COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run.sh ${CMAKE_BINARY_DIR})
add_test(NAME browser_faults COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run.sh ${CMAKE_BINARY_DIR}
  faults.js ${SITE} ${FONT_TABLE})
add_test(NAME browser_app COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run.sh ${CMAKE_BINARY_DIR}
  app.js ${CMAKE_BINARY_DIR} ${FONT_TABLE})
add_test(NAME browser_hosts COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run.sh ${CMAKE_BINARY_DIR}
  hosts.js ${SITE} ${FONT_TABLE})
# The page's own menu: the choices it keeps, numbered games and their
# share, assisted play's keys.
add_test(NAME browser_choices COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run.sh ${CMAKE_BINARY_DIR}
  choices.js ${SITE} ${FONT_TABLE})
# And the page built unoptimised, in debug/ here, played through every wait
# (the rule beside ASYNCIFY above).
add_test(NAME browser_debug COMMAND ${CMAKE_SOURCE_DIR}/tests/web/debug.sh ${CMAKE_BINARY_DIR}
  ${CMAKE_SOURCE_DIR} ${RAZGADKA_HOST_BUILD} ${RAZGADKA_WERROR})
set_tests_properties(browser browser_faults browser_app browser_hosts browser_choices browser_debug PROPERTIES TIMEOUT 300 RESOURCE_LOCK npm
  ENVIRONMENT "CMAKE_COMMAND=${CMAKE_COMMAND};RAZGADKA_SOURCE=${CMAKE_SOURCE_DIR}")

# The main-menu frame of the native benchmark, in wasm under node
# (bench/measure_web.sh).
add_executable(web_frame_bench bench/web/frame.cpp)
target_link_libraries(web_frame_bench PRIVATE razgadka_game)
target_link_options(web_frame_bench PRIVATE -sENVIRONMENT=node)
set_target_properties(web_frame_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
