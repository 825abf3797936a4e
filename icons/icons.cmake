# The programs' icons are drawn once, as the SVG files beside this one. The
# build renders each into PNGs at every size the desktops and the windows
# use, and into a Windows .ico, with host tools only (a cross build runs none
# of its own programs):
#   ${ICON_BUILD_DIR}/<name>/<size>.png   for every size in ICON_SIZES
#   ${ICON_BUILD_DIR}/<name>.ico
# made by the target icon_<name>.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)   # Debian: librsvg2-bin
find_program(ICOTOOL icotool REQUIRED)             # Debian: icoutils

set(ICON_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ICON_BUILD_DIR ${CMAKE_BINARY_DIR}/icons)
set(ICON_SIZES 16 32 48 64 128 256)

function(render_icon name)
  set(svg ${ICON_SOURCE_DIR}/${name}.svg)
  set(dir ${ICON_BUILD_DIR}/${name})
  set(pngs)
  foreach(size ${ICON_SIZES})
    set(png ${dir}/${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${png} ${svg}
      DEPENDS ${svg} VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  # Small sizes as bitmaps, the largest as a PNG entry, as Windows expects.
  set(ico ${ICON_BUILD_DIR}/${name}.ico)
  list(GET pngs -1 largest)
  set(small ${pngs})
  list(REMOVE_AT small -1)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${ICOTOOL} --create --output=${ico} ${small} --raw=${largest}
    DEPENDS ${pngs} VERBATIM)
  add_custom_target(icon_${name} ALL DEPENDS ${pngs} ${ico})
endfunction()

# Puts icon <name>'s PNGs into <target>'s Qt resources as
# :/icons/<name>/<size>.png, where formkit::resource_icon finds them.
function(add_icon_resource target name)
  set(pngs)
  foreach(size ${ICON_SIZES})
    list(APPEND pngs ${ICON_BUILD_DIR}/${name}/${size}.png)
  endforeach()
  qt_add_resources(${target} icon_${name} PREFIX /icons/${name} BASE ${ICON_BUILD_DIR}/${name}
    FILES ${pngs} OUTPUT_TARGETS made)
  add_dependencies(${target} icon_${name})
  foreach(t ${made})
    add_dependencies(${t} icon_${name})
  endforeach()
endfunction()

render_icon(kestrum)
render_icon(kestrum-beam)
render_icon(vardel)
