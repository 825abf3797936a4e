// Window icons from the pixels the build takes out of each program's icon
// file and compiles into the program.
#pragma once

#include <QIcon>

namespace formkit {

// One size of an icon: rows of straight-alpha RGBA, 4-byte aligned.
struct IconSize {
    const unsigned char* rgba;
    int width;
    int height;
    int stride;
};

struct IconPixels {
    const IconSize* sizes;
    int count;
};

// The icon holding every size in `pixels`. Nothing is read, copied or
// decoded here: a size's pixels are read from the program's image when it
// is drawn.
QIcon pixel_icon(const IconPixels& pixels);

}  // namespace formkit
