# The Windows game: one razgadka.exe with SDL2 and the C++ runtime inside,
# the icon and the version in its resources, and no console window; then the
# folder a player unpacks (the exe, help.txt and help-en.txt beside it, the
# licence, a short README), zipped as razgadka-<version>-win64.zip, and an
# installer of the same files.
enable_language(RC)

set_target_properties(razgadka PROPERTIES WIN32_EXECUTABLE ON)
# libgcc, libstdc++ and winpthread linked in: no MinGW DLL needs to ship.
target_link_options(razgadka PRIVATE -static)

# The icon's sizes as PNG images in one .ico, drawn by the native makeicon.
set(RAZGADKA_ICO ${CMAKE_BINARY_DIR}/razgadka.ico)
add_custom_command(OUTPUT ${RAZGADKA_ICO}
  COMMAND ${MAKEICON} --ico ${RAZGADKA_ICO} 16 24 32 48 64 128 256
  DEPENDS ${MAKEICON} COMMENT "Drawing the Windows icon")
configure_file(${CMAKE_SOURCE_DIR}/assets/razgadka.rc.in ${CMAKE_BINARY_DIR}/razgadka.rc @ONLY)
target_sources(razgadka PRIVATE ${CMAKE_BINARY_DIR}/razgadka.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/razgadka.rc PROPERTIES OBJECT_DEPENDS ${RAZGADKA_ICO})

# What a player gets, in the zip and in the installer alike.
set(WINDOWS_FILES razgadka.exe ${HELP_NAMES} LICENSE.txt README.txt)
set(WINDOWS_NAME razgadka-${PROJECT_VERSION}-win64)
set(WINDOWS_DIR ${CMAKE_BINARY_DIR}/${WINDOWS_NAME})
set(WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${WINDOWS_NAME}.zip)
# Text for Notepad: Windows line ends.
configure_file(${CMAKE_SOURCE_DIR}/assets/README-windows.txt.in ${WINDOWS_DIR}.text/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${WINDOWS_DIR}.text/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
add_custom_command(OUTPUT ${WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${WINDOWS_DIR} ${WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WINDOWS_DIR}
  COMMAND ${CMAKE_STRIP} -o ${WINDOWS_DIR}/razgadka.exe $<TARGET_FILE:razgadka>
  COMMAND ${CMAKE_COMMAND} -E copy ${HELP_FILES}
    ${WINDOWS_DIR}.text/README.txt ${WINDOWS_DIR}.text/LICENSE.txt ${WINDOWS_DIR}
  COMMAND ${CMAKE_COMMAND} -E chdir ${WINDOWS_DIR}
    ${CMAKE_COMMAND} -E tar cf ${WINDOWS_ZIP} --format=zip ${WINDOWS_FILES}
  DEPENDS razgadka ${HELP_FILES} ${WINDOWS_DIR}.text/README.txt ${WINDOWS_DIR}.text/LICENSE.txt
  COMMENT "Packing ${WINDOWS_NAME}.zip")
add_custom_target(windows_zip ALL DEPENDS ${WINDOWS_ZIP})

# The installer, razgadka-<version>-setup.exe, made by NSIS from the same
# folder; what it installs its uninstaller removes, file by file.
find_program(MAKENSIS makensis REQUIRED)
set(SETUP_EXE ${CMAKE_BINARY_DIR}/razgadka-${PROJECT_VERSION}-setup.exe)
set(NSIS_FILES)
set(NSIS_DELETES)
foreach(name IN LISTS WINDOWS_FILES)
  string(APPEND NSIS_FILES "  File \"${WINDOWS_DIR}/${name}\"\n")
  string(APPEND NSIS_DELETES "  Delete \"$INSTDIR\\${name}\"\n")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/assets/razgadka.nsi.in ${CMAKE_BINARY_DIR}/razgadka.nsi @ONLY)
add_custom_command(OUTPUT ${SETUP_EXE}
  COMMAND ${MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 ${CMAKE_BINARY_DIR}/razgadka.nsi
  DEPENDS ${WINDOWS_ZIP} ${CMAKE_BINARY_DIR}/razgadka.nsi ${RAZGADKA_ICO}
  COMMENT "Making razgadka-${PROJECT_VERSION}-setup.exe")
add_custom_target(windows_setup ALL DEPENDS ${SETUP_EXE})
# Made after the zip's folder, whose files it takes: the file alone does not
# order two targets.
add_dependencies(windows_setup windows_zip)

# `ctest` in this build folder runs the zip's game under wine in Xvfb, with
# a program of the test's own that holds a file as another program may.
add_executable(hold ${CMAKE_SOURCE_DIR}/tests/e2e/hold.cpp)
target_link_options(hold PRIVATE -static)
enable_testing()
add_test(NAME e2e_wine COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/wine.sh ${WINDOWS_ZIP} $<TARGET_FILE:hold>)
set_tests_properties(e2e_wine PROPERTIES TIMEOUT 300)
# The installer under wine: installed, its shortcuts started, uninstalled.
add_test(NAME e2e_wine_installer COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/installer.sh ${SETUP_EXE} ${WINDOWS_ZIP})
set_tests_properties(e2e_wine_installer PROPERTIES TIMEOUT 300)
