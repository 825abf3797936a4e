# Installs the build into a fresh DESTDIR and checks what a desktop finds
# there: valid menu entries and metadata, every icon size, and programs that
# start (offscreen) from what their entries' Exec lines say.
#   cmake -DBUILD_DIR=... -DDEST=... -DVERSION=... -DICON_SIZES=... -DSOURCE_DIR=... -P install_test.cmake
set(failures 0)
macro(fail message)
  message(SEND_ERROR "${message}")
  math(EXPR failures "${failures} + 1")
endmacro()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)

file(REMOVE_RECURSE ${DEST})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DEST} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${DEST} failed: ${rc}")
endif()
set(usr ${DEST}/usr)

# Width and height of a PNG file, from its IHDR chunk.
function(png_size file out)
  file(READ ${file} head LIMIT 24 HEX)
  if(NOT head MATCHES "^89504e470d0a1a0a........49484452(........)(........)$")
    set(${out} "not a PNG" PARENT_SCOPE)
    return()
  endif()
  math(EXPR w "0x${CMAKE_MATCH_1}")
  math(EXPR h "0x${CMAKE_MATCH_2}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()

foreach(program Kestrum Vardel)
  string(TOLOWER ${program} icon)
  set(id org.concretesteel.${icon})

  set(desktop ${usr}/share/applications/${id}.desktop)
  if(NOT EXISTS ${desktop})
    fail("${program}: no menu entry ${desktop}")
    continue()
  endif()
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    fail("${program}: desktop-file-validate rejects the entry:\n${out}")
  endif()
  file(STRINGS ${desktop} exec REGEX "^Exec=")
  file(STRINGS ${desktop} icon_key REGEX "^Icon=")
  if(NOT icon_key STREQUAL "Icon=${id}")
    fail("${program}: the entry names the icon '${icon_key}', not ${id}")
  endif()

  set(metainfo ${usr}/share/metainfo/${id}.metainfo.xml)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${metainfo} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    fail("${program}: appstreamcli rejects ${metainfo}:\n${out}")
  endif()
  # The newest release the metadata announces is the version being installed.
  file(READ ${metainfo} xml)
  if(NOT xml MATCHES "<release version=\"([^\"]*)\"" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
    fail("${program}: the metadata's newest release is '${CMAKE_MATCH_1}', the project is ${VERSION}")
  endif()

  foreach(size ${ICON_SIZES})
    set(png ${usr}/share/icons/hicolor/${size}x${size}/apps/${id}.png)
    if(NOT EXISTS ${png})
      fail("${program}: no ${size} px icon ${png}")
      continue()
    endif()
    png_size(${png} got)
    if(NOT got STREQUAL "${size}x${size}")
      fail("${program}: the ${size} px icon is ${got}")
    endif()
  endforeach()
  if(NOT EXISTS ${usr}/share/icons/hicolor/scalable/apps/${id}.svg)
    fail("${program}: no scalable icon")
  endif()
  if(NOT EXISTS ${usr}/share/man/man1/${program}.1.gz)
    fail("${program}: no manual page")
  endif()

  # Start the program as the menu does, by the Exec line's command found on
  # the installed bin folder, in a folder of its own (Vardel keeps all.rnf
  # there). It must still be running after a few seconds.
  if(NOT exec MATCHES "^Exec=([^ ]+)$")
    fail("${program}: unexpected Exec line '${exec}'")
    continue()
  endif()
  set(command ${usr}/bin/${CMAKE_MATCH_1})
  # Qt names an X11 window's class after the program file.
  file(STRINGS ${desktop} wm_class REGEX "^StartupWMClass=")
  if(NOT wm_class STREQUAL "StartupWMClass=${CMAKE_MATCH_1}")
    fail("${program}: the entry's '${wm_class}' is not the program's window class ${CMAKE_MATCH_1}")
  endif()
  if(NOT EXISTS ${command})
    fail("${program}: the Exec command ${CMAKE_MATCH_1} is not in ${usr}/bin")
    continue()
  endif()
  set(home ${DEST}/home-${icon})
  file(MAKE_DIRECTORY ${home})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${command}
                  WORKING_DIRECTORY ${home} TIMEOUT 4
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc MATCHES "timeout")
    fail("${program}: the installed program ended at once (${rc}):\n${out}")
  endif()
endforeach()

# The console program, its manual page, and a plan from it.
if(NOT EXISTS ${usr}/share/man/man1/vardel-cut.1.gz)
  fail("vardel-cut: no manual page")
endif()
file(WRITE ${DEST}/pieces.csv "16,5.25,36\n")
execute_process(COMMAND ${usr}/bin/vardel-cut pieces.csv --summary WORKING_DIRECTORY ${DEST} TIMEOUT 60
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "16\t18\t18\t0.00\t12.50\n")
  fail("vardel-cut: the installed program gave ${rc}:\n${out}${err}")
endif()

# Both programs print through the module, found from their own folder.
if(NOT EXISTS ${usr}/bin/${PRINT_DIR_FROM_BIN}/sheet_print.so)
  fail("the print module is not in ${usr}/bin/${PRINT_DIR_FROM_BIN}")
endif()

if(NOT EXISTS ${DEST}/home-vardel/all.rnf)
  fail("Vardel did not open all.rnf in the folder it was started from")
endif()
foreach(file copyright changelog.gz)
  if(NOT EXISTS ${usr}/share/doc/kestrum-vardel/${file})
    fail("no ${file} in the package's doc folder")
  endif()
endforeach()
file(READ ${SOURCE_DIR}/changelog changes LIMIT 200)
if(NOT changes MATCHES "^kestrum-vardel \\(${VERSION}\\) ")
  fail("the changelog's newest entry is not version ${VERSION}")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} install check(s) failed")
endif()
