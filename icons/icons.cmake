# The programs' icons are drawn once, as the SVG files beside this one. The
# build renders each into PNGs at every size the desktops and the windows
# use, and into a Windows .ico, with host tools only (a cross build runs none
# of its own programs):
#   ${ICON_BUILD_DIR}/<name>/<size>.png   for every size in ICON_SIZES
#   ${ICON_BUILD_DIR}/<name>.ico
#   ${ICON_BUILD_DIR}/<name>_pixels.cpp   the window icon's pixels, undecoded
# made by the target icon_<name>.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)   # Debian: librsvg2-bin
find_program(ICOTOOL icotool REQUIRED)             # Debian: icoutils
find_program(PIXBUF_CSOURCE gdk-pixbuf-csource REQUIRED)   # Debian: libgdk-pixbuf2.0-bin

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
  set(pixels ${ICON_BUILD_DIR}/${name}_pixels.cpp)
  add_custom_command(OUTPUT ${pixels}
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DOUT=${pixels} "-DPNGS=${pngs}" -DCSOURCE=${PIXBUF_CSOURCE}
            -P ${ICON_SOURCE_DIR}/pixels.cmake
    DEPENDS ${pngs} ${ICON_SOURCE_DIR}/pixels.cmake VERBATIM)
  add_custom_target(icon_${name} ALL DEPENDS ${pngs} ${ico} ${pixels})
endfunction()

# Gives <target> icon <name>'s window-icon pixels, as the constant
# icon_pixels::<name> (blanks and dashes as underscores) that
# formkit::pixel_icon turns into the icon.
function(add_icon_pixels target name)
  target_sources(${target} PRIVATE ${ICON_BUILD_DIR}/${name}_pixels.cpp)
  add_dependencies(${target} icon_${name})
endfunction()

render_icon(kestrum)
render_icon(kestrum-beam)
render_icon(vardel)
