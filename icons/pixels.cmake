# cmake -P: writes OUT, a C++ source holding icon NAME's PNGs (PNGS, one per
# size) as raw RGBA pixels, and the table of sizes formkit::pixel_icon reads.
# The pixels are stored undecoded so that starting a program decodes none:
# a size is read straight from the program's image when it is drawn.
set(text [=[// Made by the build from the icon's PNGs: do not edit.
#include "icons.h"

// In a section of their own, 64 KiB aligned: Linux maps a file's pages in
// 64 KiB windows, so a read of the data the program does use would otherwise
// make the neighbouring pixels resident too. The smallest size, the one a
// title bar or a menu draws, stays with the other read-only data, whose
// pages are resident anyway: in a window of its own it made 64 KiB resident.
#if defined(__ELF__)
#define ICON_PIXELS_FIRST __attribute__((__aligned__(65536), __section__("icon_pixels")))
#define ICON_PIXELS __attribute__((__aligned__(4), __section__("icon_pixels")))
#else
#define ICON_PIXELS_FIRST __attribute__((__aligned__(4)))
#define ICON_PIXELS __attribute__((__aligned__(4)))
#endif
#define ICON_PIXELS_SMALLEST __attribute__((__aligned__(4)))

namespace {
using guint8 = unsigned char;
]=])
set(entries)
set(i 0)
foreach(png ${PNGS})
  execute_process(COMMAND ${CSOURCE} --raw --static --name=size${i} ${png}
    OUTPUT_VARIABLE source RESULT_VARIABLE failed)
  # The stream's header, as its comments spell it out: raw 8-bit RGBA only.
  if(failed OR NOT source MATCHES "static const guint8 size${i}\\[\\]"
     OR NOT source MATCHES "pixdata_type \\(0x1010002\\)"
     OR NOT source MATCHES "rowstride \\(([0-9]+)\\)")
    message(FATAL_ERROR "${CSOURCE} could not turn ${png} into raw RGBA pixels")
  endif()
  set(stride ${CMAKE_MATCH_1})
  string(REGEX MATCH "width \\(([0-9]+)\\)" _ "${source}")
  set(width ${CMAKE_MATCH_1})
  string(REGEX MATCH "height \\(([0-9]+)\\)" _ "${source}")
  set(height ${CMAKE_MATCH_1})
  # PNGS run from the smallest size up.
  set(place ICON_PIXELS)
  if(i EQUAL 0)
    set(place ICON_PIXELS_SMALLEST)
  elseif(i EQUAL 1)
    set(place ICON_PIXELS_FIRST)
  endif()
  string(REPLACE "__attribute__ ((__aligned__ (4)))" "${place}" source "${source}")
  string(APPEND text "${source}\n")
  # The pixels follow the 24-byte header.
  list(APPEND entries "{size${i} + 24, ${width}, ${height}, ${stride}}")
  math(EXPR i "${i} + 1")
endforeach()
list(JOIN entries ",\n    " joined)
string(MAKE_C_IDENTIFIER "${NAME}" id)
string(APPEND text "const formkit::IconSize sizes[] = {\n    ${joined}};\n}  // namespace\n\n"
  "namespace icon_pixels {\nextern const formkit::IconPixels ${id} = {sizes, ${i}};\n}\n")
# Unchanged pixels leave the file alone, so nothing is rebuilt for them.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUT} "${text}")
