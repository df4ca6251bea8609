# The programs that run while the browser build is made (the font table,
# the icons) run on this machine, so a native build of the same source
# makes them: `make web` builds them there first.
set(RAZGADKA_HOST_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "Native build folder that holds fontgen and the icons")
set(FONTGEN ${RAZGADKA_HOST_BUILD}/fontgen)
set(HOST_ICONS ${RAZGADKA_HOST_BUILD}/icons)
if(NOT EXISTS ${FONTGEN})
  message(FATAL_ERROR "No ${FONTGEN}: build the native tools first "
    "(cmake --build ${RAZGADKA_HOST_BUILD} --target fontgen icons), or use `make web`")
endif()
