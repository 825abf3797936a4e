/*
 * Supplies the window icons from compiled pixels and paints the credits pictures with QPainter.
 * Each painting function starts from a filled pixmap and draws from back to front, with most
 * measures taken as fractions of the requested size. The colours below are shared by all three
 * pictures, and draw_section serves both the column section and the small beam section beside the
 * frame.
 */
#include "pictures.h"

#include "form.h"
#include "icons.h"

#include <QPainter>
#include <QPainterPath>

// The window icons' pixels, compiled in by the build.
namespace icon_pixels {
// Declarations only; the program does not link without the generated definitions.
extern const formkit::IconPixels kestrum, kestrum_beam;
}

namespace kestrum::pictures {

namespace {

const QColor concrete(190, 186, 176);
const QColor concrete_edge(110, 106, 98);
const QColor steel(150, 40, 30);
const QColor stirrup(40, 70, 140);

// A new QPixmap holds undefined pixels, so it is filled before anything is drawn on it.
QPixmap blank(int w, int h, QColor back = Qt::transparent) {
    QPixmap p(w, h);
    p.fill(back);
    return p;
}

// A section of a rectangle of concrete with a stirrup and bars in its corners.
void draw_section(QPainter& p, QRectF r, int bars_per_side) {
    // All measures follow the width. At width 70 the cover is 10, the stirrup box 50 wide and a
    // bar 10 across; three bars per side then have their centres 5, 25 and 45 from the box's left
    // edge. The lower limits keep lines and bars visible in a tiny picture.
    p.setPen(QPen(concrete_edge, std::max(1.0, r.width() / 24)));
    p.setBrush(concrete);
    p.drawRect(r);
    const double cover = r.width() / 7;
    QRectF s = r.adjusted(cover, cover, -cover, -cover);
    p.setPen(QPen(stirrup, std::max(1.0, r.width() / 18)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(s, s.width() / 8, s.width() / 8);
    const double d = std::max(2.0, r.width() / 7);
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    for (int i = 0; i < bars_per_side; ++i) {
        // A single bar is centred, which also avoids dividing by zero.
        const double t = bars_per_side == 1 ? 0.5 : double(i) / (bars_per_side - 1);
        const double x = s.left() + d / 2 + t * (s.width() - d);
        p.drawEllipse(QPointF(x, s.top() + d / 2), d / 2, d / 2);
        p.drawEllipse(QPointF(x, s.bottom() - d / 2), d / 2, d / 2);
    }
}

}  // namespace

QIcon main_icon() { return formkit::pixel_icon(icon_pixels::kestrum); }
QIcon beam_icon() { return formkit::pixel_icon(icon_pixels::kestrum_beam); }

QPixmap credits_bar(int size) {
    QPixmap pix = blank(size, size, formkit::sys_color(5));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the middle, the bar is drawn as if it lay flat, and the turn makes it
    // rise to the right.
    p.translate(size / 2.0, size / 2.0);
    p.rotate(-45);
    const double len = size * 1.1, thick = size * 0.2;
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    p.drawRoundedRect(QRectF(-len / 2, -thick / 2, len, thick), thick / 3, thick / 3);
    p.setPen(QPen(steel.darker(160), std::max(1.0, size / 20.0)));
    // At size 100 the bar is 110 long and 20 thick. Ribs start at -45 and step by 16 up to 51,
    // seven in all, each reaching 5 beyond the bar on both sides.
    for (double x = -len / 2 + thick / 2; x < len / 2; x += thick * 0.8)
        p.drawLine(QPointF(x, -thick * 0.75), QPointF(x + thick * 0.4, thick * 0.75));
    return pix;
}

QPixmap credits_section(int size) {
    QPixmap pix = blank(size, size, formkit::sys_color(5));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // A margin of 12% on each side leaves 76% for the section.
    draw_section(p, QRectF(size * 0.12, size * 0.12, size * 0.76, size * 0.76), 3);
    return pix;
}

QPixmap credits_frame(int w, int h) {
    QPixmap pix = blank(w, h, QColor(214, 226, 238));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // Ground.
    p.fillRect(QRectF(0, h * 0.9, w, h * 0.1), QColor(120, 100, 70));
    // Two storeys of a frame: columns, beams and slabs.
    const double col = w * 0.06, beam = h * 0.09, slab = h * 0.035;
    // Left edges of the columns. The last ends at 0.84 + 0.06 = 0.90 of the width, matching the
    // 0.1 margin on the left.
    const double xs[] = {w * 0.1, w * 0.47, w * 0.84};
    // y grows downwards, so floors[1] is the upper storey, where the columns start.
    const double floors[] = {h * 0.5, h * 0.12};
    p.setPen(QPen(concrete_edge, 1));
    p.setBrush(concrete);
    for (double x : xs) p.drawRect(QRectF(x, floors[1], col, h * 0.9 - floors[1]));
    for (double y : floors) {
        // The slab lies on top of the beam and overhangs the outer columns by 5% of the width at
        // each end.
        p.drawRect(QRectF(xs[0] - w * 0.05, y - slab, xs[2] + col - xs[0] + w * 0.1, slab));
        p.drawRect(QRectF(xs[0], y, xs[2] + col - xs[0], beam));
    }
    // Bars along the beams, stirrups across them, bars up the columns.
    for (double y : floors) {
        p.setPen(QPen(steel, 2));
        p.drawLine(QPointF(xs[0] + 3, y + beam - 3), QPointF(xs[2] + col - 3, y + beam - 3));
        p.drawLine(QPointF(xs[0] + 3, y + 3), QPointF(xs[2] + col - 3, y + 3));
        p.setPen(QPen(stirrup, 1));
        // Stirrups within 2 pixels of a column are left out. At width 400 they start at 68 and
        // step by 14; the middle column spans 188 to 212, so those at 194 and 208 are skipped.
        for (double x = xs[0] + col + 4; x < xs[2] - 2; x += w * 0.035) {
            bool in_column = false;
            for (double c : xs) in_column = in_column || (x > c - 2 && x < c + col + 2);
            if (!in_column) p.drawLine(QPointF(x, y + 2), QPointF(x, y + beam - 2));
        }
    }
    p.setPen(QPen(steel, 2));
    for (double x : xs) {
        p.drawLine(QPointF(x + 3, floors[1] + 2), QPointF(x + 3, h * 0.9));
        p.drawLine(QPointF(x + col - 3, floors[1] + 2), QPointF(x + col - 3, h * 0.9));
    }
    // A cross-section of the beam, drawn out beside the frame.
    draw_section(p, QRectF(w * 0.66, h * 0.62, w * 0.1, h * 0.22), 2);
    return pix;
}

}  // namespace kestrum::pictures
