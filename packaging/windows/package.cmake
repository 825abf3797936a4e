# The Windows installer (cpack, NSIS): both programs with their icons as
# resources, the Qt DLLs and plugins and the mingw runtime they import, the
# two Arabic display faces the forms name, Qt's Arabic catalogue, and the
# licences. Included from
# packaging/CMakeLists.txt before CPack; everything goes beside the programs
# in bin/.

set(windows_dir ${CMAKE_BINARY_DIR}/windows)
set(version "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
# The version resource of each program (Explorer's Details tab); the two
# windowed programs also carry their icon.
foreach(program IN ITEMS Kestrum Vardel vardel-cut)
  string(TOLOWER ${program} icon)
  set(rc ${windows_dir}/${icon}.rc)
  set(ico ${ICON_BUILD_DIR}/${icon}.ico)
  if(program STREQUAL "vardel-cut")
    set(icon_line "")
    set(description "vardel-cut, the cutting plan of a bar schedule")
  else()
    set(icon_line "IDI_ICON1 ICON \"${ico}\"")
    set(description "${program}")
  endif()
  file(CONFIGURE OUTPUT ${rc} CONTENT [[
@icon_line@
1 VERSIONINFO
FILEVERSION @version@
PRODUCTVERSION @version@
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "CompanyName", "@CPACK_PACKAGE_VENDOR@"
      VALUE "FileDescription", "@description@"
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
  if(icon_line)
    set_source_files_properties(${rc} TARGET_DIRECTORY ${program} PROPERTIES OBJECT_DEPENDS ${ico})
    add_dependencies(${program} icon_${icon})
  endif()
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

# NSIS's Arabic texts say "install" three ways (تنصيب, تركيب and, for the
# wizard, إعداد), and ours say تثبيت: the installer loads copies of them that
# use تثبيت throughout.
set(arabic_dir ${windows_dir}/nsis-arabic)
find_program(MAKENSIS makensis REQUIRED)
set(NSIS_LANGUAGE_FILES "/usr/share/nsis/Contrib/Language files" CACHE PATH "NSIS's language files (Debian: nsis)")
foreach(file Arabic.nlf Arabic.nsh)
  file(READ "${NSIS_LANGUAGE_FILES}/${file}" text)
  foreach(pair "مرشد إعداد=مرشد تثبيت" "مرشد الإعداد=مرشد التثبيت" "المنصّب=برنامج التثبيت"
               "منصب تالف=برنامج التثبيت تالف" "تنصيب=تثبيت" "تركيب=تثبيت")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(REPLACE "${from}" "${to}" text "${text}")
  endforeach()
  if(text MATCHES "تنصيب|تركيب|إعداد|منصب|المنصّب")
    message(FATAL_ERROR "${NSIS_LANGUAGE_FILES}/${file} says install another way still")
  endif()
  file(WRITE ${arabic_dir}/${file} "${text}")
endforeach()
file(READ ${CMAKE_CURRENT_LIST_DIR}/NSIS.template.in text)
if(text MATCHES "تنصيب|تركيب|إعداد|منصب")
  message(FATAL_ERROR "NSIS.template.in says install in Arabic another way than تثبيت")
endif()
set(CPACK_NSIS_KV_ARABIC_DIR ${arabic_dir})
set(CPACK_NSIS_KV_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_NSIS_KV_VERSION4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")

# Uninstall.exe, the front of the uninstaller (uninstall-front.nsi.in), and
# the name of the uninstaller proper beside it.
set(CPACK_NSIS_KV_UNINSTALLER "uninstall-files.exe")
set(front ${windows_dir}/Uninstall.exe)
set(icon ${ICON_BUILD_DIR}/kestrum.ico)
set(running_nsh ${CMAKE_CURRENT_LIST_DIR}/running.nsh)
set(version4 ${CPACK_NSIS_KV_VERSION4})
set(uninstaller ${CPACK_NSIS_KV_UNINSTALLER})
configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall-front.nsi.in ${windows_dir}/uninstall-front.nsi @ONLY)
add_custom_command(OUTPUT ${front}
  COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 ${windows_dir}/uninstall-front.nsi
  DEPENDS ${windows_dir}/uninstall-front.nsi ${running_nsh} ${icon}
  COMMENT "Building the uninstaller's front (Uninstall.exe)" VERBATIM)
add_custom_target(uninstall_front ALL DEPENDS ${front})
add_dependencies(uninstall_front icon_kestrum)
set(CPACK_NSIS_KV_UNINSTALL_FRONT ${front})
