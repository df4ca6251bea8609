# The web site: a folder with only what a web server needs, and the same as
# a zip with index.html at its root. The page is tied to its own script and
# program by their hashes, and the offline copy (sw.js) lists every file,
# those two with their hashes, under a version named by the project's
# version and the files' hash, so each build is a version of its own.
#   cmake -DSOURCE=<platform/web> -DPROGRAM=<folder of razgadka.js/.wasm>
#         -DICONS=<icons/NxN/razgadka.png folder> -DSITE=<out folder>
#         -DICON_SIZES=<N;N;...> -DMASKABLE=<the maskable icon's PNG>
#         -DZIP=<out.zip> -DVERSION=<x.y.z> -P site.cmake
cmake_policy(VERSION 3.22...3.25)
foreach(v SOURCE PROGRAM ICONS ICON_SIZES MASKABLE SITE ZIP VERSION)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "site.cmake: -D${v}=... is missing")
  endif()
endforeach()

# A SHA-384 as a subresource integrity value ("sha384-" and its base64).
function(integrity file out)
  file(SHA384 ${file} hex)
  set(letters "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(b64 "")
  string(LENGTH "${hex}" n)
  # 48 bytes: sixteen groups of three, so no padding.
  foreach(i RANGE 0 ${n} 6)
    if(i LESS n)
      string(SUBSTRING "${hex}" ${i} 6 group)
      math(EXPR value "0x${group}")
      foreach(shift 18 12 6 0)
        math(EXPR at "(${value} >> ${shift}) & 63")
        string(SUBSTRING "${letters}" ${at} 1 c)
        string(APPEND b64 "${c}")
      endforeach()
    endif()
  endforeach()
  set(${out} "sha384-${b64}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
file(COPY ${PROGRAM}/razgadka.js ${PROGRAM}/razgadka.wasm ${SOURCE}/manifest.webmanifest DESTINATION ${SITE})
set(NAMES razgadka.js razgadka.wasm manifest.webmanifest)
foreach(size ${ICON_SIZES})
  configure_file(${ICONS}/${size}x${size}/razgadka.png ${SITE}/icon-${size}.png COPYONLY)
  list(APPEND NAMES icon-${size}.png)
endforeach()
# Only an installing browser asks for the maskable icon and the large ones
# (and iOS for its home screen, online), and keeps them: the offline copy,
# which a first visit fetches whole, has no need of them.
configure_file(${MASKABLE} ${SITE}/icon-maskable.png COPYONLY)
set(NOT_COPIED icon-maskable.png)
foreach(size 256 512)
  list(REMOVE_ITEM NAMES icon-${size}.png)
  list(APPEND NOT_COPIED icon-${size}.png)
endforeach()

# The version: every file that makes the site, the templates included.
set(all "")
foreach(f ${NAMES} ${NOT_COPIED})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND all "${h}")
endforeach()
foreach(f index.html sw.js)
  file(SHA256 ${SOURCE}/${f} h)
  string(APPEND all "${h}")
endforeach()
string(SHA256 all "${all}")
string(SUBSTRING "${all}" 0 12 id)
set(BUILD_VERSION "${VERSION}-${id}")

# The program's files' integrity, SRI_<name>, which the page holds and the
# offline copy checks. Only theirs: a host may add lines to the page, or
# recompress the icons, and the game still is one version.
set(PROGRAM_FILES razgadka.js razgadka.wasm)
foreach(f ${PROGRAM_FILES})
  integrity(${SITE}/${f} SRI_${f})
endforeach()
file(READ ${SOURCE}/index.html page)
# The page as a browser needs it: without its comments (whole lines of the
# scripts', the style's and the markup's) and its indentation, which are a
# third of it and would be fetched and parsed at every first visit.
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" page "${page}")
string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" page "${page}")
string(REGEX REPLACE "<!--([^-]|-[^-])*-->\n?" "" page "${page}")
string(REGEX REPLACE "\n[ ]+" "\n" page "${page}")
string(REGEX REPLACE "\n\n+" "\n" page "${page}")
string(REPLACE "@VERSION@" "${BUILD_VERSION}" page "${page}")
string(REPLACE "@JS_INTEGRITY@" "${SRI_razgadka.js}" page "${page}")
string(REPLACE "@WASM_INTEGRITY@" "${SRI_razgadka.wasm}" page "${page}")
file(WRITE ${SITE}/index.html "${page}")

list(PREPEND NAMES index.html)
set(list "")
foreach(f ${NAMES})
  if(list)
    string(APPEND list ",\n  ")
  endif()
  if(f IN_LIST PROGRAM_FILES)
    string(APPEND list "{ \"url\": \"${f}\", \"integrity\": \"${SRI_${f}}\" }")
  else()
    string(APPEND list "{ \"url\": \"${f}\" }")
  endif()
endforeach()
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@VERSION@" "${BUILD_VERSION}" worker "${worker}")
string(REPLACE "@FILES@" "[\n  ${list}\n]" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
list(APPEND NAMES sw.js ${NOT_COPIED})

file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${NAMES}
  WORKING_DIRECTORY ${SITE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "site.cmake: could not write ${ZIP}")
endif()
message(STATUS "The site, version ${BUILD_VERSION}: ${SITE} and ${ZIP}")
