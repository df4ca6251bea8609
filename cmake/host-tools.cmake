# The programs a cross build runs while it builds (fontgen, makeicon) must run
# on the build machine: they come from a native build of this tree, which
# exports them to its host-tools.cmake (`make windows` names the one in build/).
set(RAZGADKA_HOST_TOOLS "" CACHE FILEPATH "host-tools.cmake of a native build of this tree")
if(NOT EXISTS "${RAZGADKA_HOST_TOOLS}")
  message(FATAL_ERROR "A cross build needs -DRAZGADKA_HOST_TOOLS=<native build>/host-tools.cmake "
    "(configure a native build of this tree and build its targets fontgen and makeicon)")
endif()
include(${RAZGADKA_HOST_TOOLS})
