#include "tiles.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace formkit {

namespace {
// A line along a tile gives a span a pixel, a fill or a border a span or two
// a row: 64 x 32 keeps every call under 96.
constexpr int tile_width = 64, tile_height = 32;
}

void paint_in_tiles(QPainter& p, const QRect& area, const std::function<void()>& draw) {
    for (int y = area.top(); y <= area.bottom(); y += tile_height)
        for (int x = area.left(); x <= area.right(); x += tile_width) {
            p.save();
            p.setClipRect(QRect(x, y, tile_width, tile_height).intersected(area), Qt::IntersectClip);
            draw();
            p.restore();
        }
}

TiledToolBarStyle::TiledToolBarStyle(QObject* owner)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
    setParent(owner);
}

void TiledToolBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                                    const QWidget* widget) const {
    if (element != CE_ToolBar || !p) return QProxyStyle::drawControl(element, option, p, widget);
    paint_in_tiles(*p, option->rect, [&] { QProxyStyle::drawControl(element, option, p, widget); });
}

}  // namespace formkit
