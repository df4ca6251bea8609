# The programs a cross build (the browser's, the Windows one) runs while it
# builds, the font table's and the icon's, must run on this machine: a
# native build of the same source makes them, and `make web` and
# `make windows` build them there first.
set(RAZGADKA_HOST_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "Native build folder that holds fontgen, makeicon and the icons")
set(FONTGEN ${RAZGADKA_HOST_BUILD}/fontgen)
set(MAKEICON ${RAZGADKA_HOST_BUILD}/makeicon)
set(HOST_ICONS ${RAZGADKA_HOST_BUILD}/icons)
foreach(tool ${FONTGEN} ${MAKEICON})
  if(NOT EXISTS ${tool})
    message(FATAL_ERROR "No ${tool}: build the native tools first "
      "(cmake --build ${RAZGADKA_HOST_BUILD} --target fontgen makeicon icons), or use `make web` or `make windows`")
  endif()
endforeach()
