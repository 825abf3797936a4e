#include "icons.h"

#include <QImage>
#include <QPixmap>

namespace formkit {

QIcon pixel_icon(const IconPixels& pixels) {
    QIcon icon;
    for (int i = 0; i < pixels.count; ++i) {
        const IconSize& s = pixels.sizes[i];
        // Kept in the pixels' own format, so that they stay where they are.
        QImage image(s.rgba, s.width, s.height, s.stride, QImage::Format_RGBA8888);
        icon.addPixmap(QPixmap::fromImage(std::move(image), Qt::NoFormatConversion));
    }
    return icon;
}

}  // namespace formkit
