#pragma once

#include <QProxyStyle>
#include <QRect>

#include <functional>

class QPainter;

namespace formkit {

// Qt's raster engine hands a blended fill of 96 rows or more, and a blended
// line of 96 pixels or more, to a pool of threads, which it starts on first
// use: six threads and a few milliseconds in Vardel's first paint. Drawn
// again for each tile of at most 64 x 32 pixels under a clip, the same pixels
// come from the painting thread alone (for fills whose edges lie on whole
// pixels: under a clip Qt rounds half-pixel edges differently).
void paint_in_tiles(QPainter& p, const QRect& area, const std::function<void()>& draw);

// The application's style, with a tool bar's background drawn tile by tile
// (the lines along a tool bar are blended). For QWidget::setStyle of a tool
// bar; its buttons keep the application's style.
class TiledToolBarStyle : public QProxyStyle {
public:
    explicit TiledToolBarStyle(QObject* owner);
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace formkit
