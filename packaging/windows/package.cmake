# The Windows installer (cpack, NSIS): both programs with their icons as
# resources, the Qt DLLs and plugins and the mingw runtime they import, the
# two Arabic display faces the forms name, Qt's Arabic catalogue, and the
# licences. Included from
# packaging/CMakeLists.txt before CPack; everything goes beside the programs
# in bin/.

set(windows_dir ${CMAKE_BINARY_DIR}/windows)
foreach(program IN ITEMS Kestrum Vardel)
  string(TOLOWER ${program} icon)
  set(rc ${windows_dir}/${icon}.rc)
  set(ico ${ICON_BUILD_DIR}/${icon}.ico)
  set(version "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
  file(CONFIGURE OUTPUT ${rc} CONTENT [[
IDI_ICON1 ICON "@ico@"
1 VERSIONINFO
FILEVERSION @version@
PRODUCTVERSION @version@
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "FileDescription", "@program@"
      VALUE "ProductName", "Kestrum and Vardel"
      VALUE "FileVersion", "@PROJECT_VERSION@"
      VALUE "ProductVersion", "@PROJECT_VERSION@"
      VALUE "OriginalFilename", "@program@.exe"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
]] @ONLY)
  target_sources(${program} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${program} PROPERTIES OBJECT_DEPENDS ${ico})
  add_dependencies(${program} icon_${icon})
endforeach()

# Qt finds its plugins beside the program.
set(qt_plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
set(windows_plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
foreach(plugin ${windows_plugins})
  get_filename_component(kind ${plugin} DIRECTORY)
  install(FILES ${qt_plugins}/${plugin} DESTINATION ${CMAKE_INSTALL_BINDIR}/${kind})
endforeach()

# Every DLL the programs (vardel-cut too), the print module and the plugins import from
# Qt or the mingw runtime; the rest is Windows' own (tools/windows/check.sh
# verifies).
list(TRANSFORM windows_plugins PREPEND ${qt_plugins}/ OUTPUT_VARIABLE plugin_files)
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
install(CODE "
  set(deploy_files \"$<TARGET_FILE:Kestrum>\" \"$<TARGET_FILE:Vardel>\" \"$<TARGET_FILE:vardel-cut>\" \"$<TARGET_FILE:sheet_print>\" ${plugin_files})
  set(deploy_search_dirs ${WINDOWS_DLL_DIRS})
  set(deploy_objdump \"${MINGW_OBJDUMP}\")
  set(deploy_strip \"${MINGW_STRIP}\")
  set(deploy_destination \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/deploy-dlls.cmake\")
")

# The faces that stand in for PT Bold Heading and PT Bold Stars (see
# formkit/platform.cpp), registered by the programs at start.
set(font_files
  /usr/share/fonts/truetype/noto/NotoKufiArabic-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf
  /usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf
  /usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Bold.ttf)
foreach(file ${font_files})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "missing ${file} (Debian: fonts-noto-core, fonts-hosny-amiri)")
  endif()
endforeach()
install(FILES ${font_files} DESTINATION ${CMAKE_INSTALL_BINDIR}/fonts)
install(FILES /usr/share/doc/fonts-noto-core/copyright DESTINATION ${CMAKE_INSTALL_BINDIR}/fonts
  RENAME NotoKufiArabic-LICENSE.txt)
install(FILES /usr/share/doc/fonts-hosny-amiri/copyright DESTINATION ${CMAKE_INSTALL_BINDIR}/fonts
  RENAME Amiri-LICENSE.txt)

# Qt's Arabic catalogue, found in translations beside the programs
# (formkit::install_qt_arabic), with the licence of Debian's package.
install(FILES ${QT_ARABIC_CATALOGUE} DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)
install(FILES /usr/share/doc/qt6-translations-l10n/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licences
  RENAME Qt-translations-copyright.txt)

# Qt is used under the LGPL 3; the mingw runtime under the GPL with the GCC
# runtime exception and the MIT-style licence of winpthreads.
set(licences ${CMAKE_INSTALL_DATAROOTDIR}/licences)
install(FILES /usr/share/doc/qt6-base-dev/copyright DESTINATION ${licences} RENAME Qt-copyright.txt)
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION ${licences} RENAME LGPL-3.txt)
install(FILES /usr/share/common-licenses/GPL-3 DESTINATION ${licences} RENAME GPL-3.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION ${licences} RENAME mingw-gcc-runtime-copyright.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION ${licences} RENAME mingw-w64-copyright.txt)
# libxlsxwriter (BSD, with the minizip and dtoa it carries) and zlib, linked statically.
install(FILES ${XLSXWRITER_ROOT}/License.txt DESTINATION ${licences} RENAME libxlsxwriter-License.txt)
install(FILES /usr/share/doc/libz-mingw-w64-dev/copyright DESTINATION ${licences} RENAME zlib-copyright.txt)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_FILE_NAME "${PACKAGE_NAME}-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Kestrum and Vardel")
# wine64 and 64-bit Windows without the 32-bit layer need a 64-bit stub.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_MUI_ICON ${ICON_BUILD_DIR}/kestrum.ico)
set(CPACK_NSIS_MUI_UNIICON ${ICON_BUILD_DIR}/kestrum.ico)
# Our own NSIS.template.in (per-user or per-machine, Arabic and English).
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
