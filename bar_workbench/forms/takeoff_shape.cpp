/*
 * Turns a shape code and its typed dimensions into a small picture of the bar. The legs come from
 * a built-in table in unit coordinates; lay_out_shape scales them into a box and finds a place for
 * each label without painting anything, and draw_shape paints that result. ShapeView supplies the
 * box and the font, and its layout() makes the same call as its painting, so the positions it
 * reports are those on screen. Code 99 and unknown codes have no legs and are drawn as a dashed
 * frame.
 */
#include "takeoff_shape.h"

#include "shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vardel {

namespace {

// A leg of a sketch: its points in a unit square (y downwards) and the
// dimension it stands for (0 = A ... 4 = E; -1: none).
struct Leg {
    // One point list per leg, in drawing order. `dim` is a position among the letters that
    // shapes::letters() gives for the code; lay_out_shape turns it into a letter from there.
    std::vector<QPointF> points;
    int dim;
};

// Angles run counterclockwise from the right, and y is subtracted because the square's y grows
// downwards. From 90 to 270 round (0.25, 0.5) with radii 0.25 and 0.5 the points go from (0.25, 0)
// through (0, 0.5) to (0.25, 1). With `to_deg` below `from_deg` the arc runs clockwise.
std::vector<QPointF> arc(QPointF centre, double rx, double ry, double from_deg, double to_deg) {
    std::vector<QPointF> out;
    const int steps = 36;
    for (int i = 0; i <= steps; ++i) {
        const double a = (from_deg + (to_deg - from_deg) * i / steps) * M_PI / 180;
        out.push_back({centre.x() + rx * std::cos(a), centre.y() - ry * std::sin(a)});
    }
    return out;
}

// The order of the legs is kept in SketchLayout::legs, which is how lay_out_shape pairs leg k with
// its `dim` again. A leg with -1 is drawn but gets no label.
std::vector<Leg> legs(const std::string& code) {
    using P = QPointF;
    if (code == "11" || code == "12") return {{{P(0, 0), P(0, 1)}, 0}, {{P(0, 1), P(1, 1)}, 1}};
    if (code == "13")
        return {{{P(1, 0), P(0.25, 0)}, 0}, {arc(P(0.25, 0.5), 0.25, 0.5, 90, 270), 1}, {{P(0.25, 1), P(1, 1)}, 2}};
    if (code == "21") return {{{P(0, 0), P(0, 1)}, 0}, {{P(0, 1), P(1, 1)}, 1}, {{P(1, 1), P(1, 0)}, 2}};
    if (code == "26") return {{{P(0, 1), P(0.35, 1)}, 0}, {{P(0.35, 1), P(0.65, 0)}, 1}, {{P(0.65, 0), P(1, 0)}, 2}};
    if (code == "31")
        return {{{P(0.45, 0), P(0, 0)}, 0}, {{P(0, 0), P(0, 1)}, 1}, {{P(0, 1), P(1, 1)}, 2}, {{P(1, 1), P(1, 0)}, 3}};
    if (code == "33")
        return {{{P(0.2, 0), P(0.8, 0)}, 0}, {arc(P(0.8, 0.5), 0.2, 0.5, 90, -90), 1},
                {{P(0.8, 1), P(0.2, 1)}, -1}, {arc(P(0.2, 0.5), 0.2, 0.5, 270, 90), -1}, {{P(0.2, 0), P(0.45, 0.25)}, 2}};
    if (code == "41")
        return {{{P(0, 1), P(0.2, 1)}, 0}, {{P(0.2, 1), P(0.35, 0)}, 1}, {{P(0.35, 0), P(0.65, 0)}, 2},
                {{P(0.65, 0), P(0.8, 1)}, 3}, {{P(0.8, 1), P(1, 1)}, 4}};
    // The two codes share a closed rectangle and a first hook. The second hook is drawn for both,
    // but carries a dimension for 63 alone.
    if (code == "51" || code == "63")
        return {{{P(0, 0), P(1, 0)}, 0}, {{P(1, 0), P(1, 1)}, 1}, {{P(1, 1), P(0, 1)}, -1},
                {{P(0, 1), P(0, 0)}, -1}, {{P(0, 0), P(0.3, 0.3)}, 2}, {{P(0.1, 0), P(0.35, 0.22)}, code == "63" ? 3 : -1}};
    if (code == "75") return {{arc(P(0.5, 0.5), 0.5, 0.5, 0, 360), 0}};
    // Three lower half-ellipses one under the other, centred at heights 0.2, 0.5 and 0.8, stand
    // for the turns.
    if (code == "77") {
        std::vector<Leg> out;
        for (int turn = 0; turn < 3; ++turn)
            out.push_back({arc(P(0.5, 0.2 + 0.3 * turn), 0.5, 0.15, 180, 360), turn == 0 ? 0 : (turn == 1 ? 1 : 2)});
        return out;
    }
    // Any code without a case above becomes one straight line across the middle, labelled with the
    // first dimension.
    return {{{P(0, 0.5), P(1, 0.5)}, 0}};
}

// `dim` counts from A, so 1 with "250" typed gives "B = 250", and with a blank box just "B".
QString dim_text(const ShapeSketch& s, int dim) {
    const QString letter = QString(QChar('A' + dim));
    const QString value = s.dims[static_cast<std::size_t>(dim)].trimmed();
    return value.isEmpty() ? letter : letter + " = " + value;
}

// Whether a segment passes through a rectangle.
bool crosses(const QLineF& seg, const QRectF& r) {
    // A segment lying wholly inside the rectangle cuts none of its edges, so the end points are
    // tested first.
    if (r.contains(seg.p1()) || r.contains(seg.p2())) return true;
    const QLineF edges[] = {{r.topLeft(), r.topRight()}, {r.topRight(), r.bottomRight()},
                            {r.bottomRight(), r.bottomLeft()}, {r.bottomLeft(), r.topLeft()}};
    for (const QLineF& e : edges)
        if (seg.intersects(e) == QLineF::BoundedIntersection) return true;
    return false;
}

// The point at `f` of the way along a polyline, and the direction there.
std::pair<QPointF, QPointF> along(const QPolygonF& pts, double f) {
    double total = 0;
    for (int i = 1; i < pts.size(); ++i) total += QLineF(pts[i - 1], pts[i]).length();
    double left = f * total;
    for (int i = 1; i < pts.size(); ++i) {
        const QLineF seg(pts[i - 1], pts[i]);
        // The last segment takes whatever is left, so rounding at f = 1 cannot run past the end. A
        // segment without length reports the direction (1, 0) instead of dividing by zero.
        if (left <= seg.length() || i == pts.size() - 1) {
            const double t = seg.length() > 0 ? std::clamp(left / seg.length(), 0.0, 1.0) : 0;
            const QPointF dir = seg.length() > 0 ? (seg.p2() - seg.p1()) / seg.length() : QPointF(1, 0);
            return {seg.pointAt(t), dir};
        }
        left -= seg.length();
    }
    // Reached with fewer than two points; the polyline must still hold one for front().
    return {pts.front(), QPointF(1, 0)};
}

}  // namespace

bool label_clashes(const QRectF& r, const SketchLayout& lay, std::size_t labels_before) {
    const QRectF grown = r.adjusted(-1.5, -1.5, 1.5, 1.5);
    for (const QPolygonF& leg : lay.legs)
        for (int i = 1; i < leg.size(); ++i)
            if (crosses(QLineF(leg[i - 1], leg[i]), grown)) return true;
    for (std::size_t i = 0; i < labels_before && i < lay.labels.size(); ++i)
        if (lay.labels[i].rect.intersects(grown)) return true;
    return false;
}

SketchLayout lay_out_shape(const QRectF& box, const ShapeSketch& s, const QFontMetricsF& fm, bool labels) {
    SketchLayout lay;
    lay.code = shapes::normal_code(s.code.trimmed().toStdString());
    // Room around the sketch for the letters and values.
    const double mx = labels ? std::min(box.width() * 0.3, fm.horizontalAdvance("A = 00000") + 6) : 2;
    // A margin takes at most 30% of the box on each side, so the sketch keeps at least 40% of each
    // dimension however large the font is.
    const double my = labels ? std::min(box.height() * 0.3, fm.height() + 4) : 2;
    lay.inner = box.adjusted(mx, my, -mx, -my);
    if (lay.code == "99" || lay.code.empty()) return lay;
    // Width and height are scaled separately, so the sketch fills the inner box and does not keep
    // the proportions of the unit square.
    auto at = [&](QPointF u) {
        return QPointF(lay.inner.left() + u.x() * lay.inner.width(), lay.inner.top() + u.y() * lay.inner.height());
    };
    const std::vector<Leg> all = legs(lay.code);
    for (const Leg& leg : all) {
        QPolygonF pts;
        for (const QPointF& u : leg.points) pts << at(u);
        lay.legs.push_back(pts);
    }
    if (!labels) return lay;
    const std::string used = shapes::letters(lay.code);
    const QPointF centre = lay.inner.center();
    for (std::size_t k = 0; k < all.size(); ++k) {
        const int dim = all[k].dim;
        // A leg pointing past the letters used by this code is left without a label, which also
        // keeps the index into `used` in range.
        if (dim < 0 || dim >= static_cast<int>(used.size())) continue;
        const QString t = dim_text(s, used[static_cast<std::size_t>(dim)] - 'A');
        const double w = fm.horizontalAdvance(t) + 4, h = fm.height();
        // Beside the leg, outside the shape first, at its middle first; the
        // first place that touches no leg and no other label, inside the
        // view; else the one that stays inside the view, else the middle.
        const QPolygonF& pts = lay.legs[k];
        std::optional<QRectF> clear, inside, first;
        // Candidates arrive in order of preference, so the first clear one ends the search. Labels
        // of earlier legs are already in `lay.labels`, so a later leg has to give way to them.
        auto consider = [&](const QRectF& r) {
            if (clear) return;
            if (!first) first = r;
            if (!box.contains(r)) return;
            if (!inside) inside = r;
            if (!label_clashes(r, lay, lay.labels.size())) clear = r;
        };
        // A rectangle of the label's size whose nearest side is `pad` from
        // `q` in the direction `m`.
        auto off = [&](QPointF q, QPointF m, double pad) {
            // Half the label's extent along `m` plus the pad. For a label 40 wide, m = (1, 0) and
            // a pad of 3 the centre lies 23 from `q`, leaving its near side 3 away.
            const double reach = std::fabs(m.x()) * w / 2 + std::fabs(m.y()) * h / 2 + pad;
            return QRectF(q + m * reach - QPointF(w / 2, h / 2), QSizeF(w, h));
        };
        for (double pad : {3.0, 8.0}) {
            for (double f : {0.5, 0.35, 0.65, 0.2, 0.8, 0.0, 1.0}) {
                const auto [q, dir] = along(pts, f);
                QPointF n(-dir.y(), dir.x());
                // The normal is turned to point away from the sketch's centre, so the outer side
                // is offered before the inner one.
                if (QPointF::dotProduct(n, q - centre) < 0) n = -n;
                consider(off(q, n, pad));
                consider(off(q, -n, pad));
            }
            // A hook's label beyond its free end, or before the bend it leaves.
            const auto [end, end_dir] = along(pts, 1.0);
            consider(off(end, end_dir, pad));
            const auto [start, start_dir] = along(pts, 0.0);
            consider(off(start, -start_dir, pad));
        }
        // `first` is set by the first call of consider(), so the last fallback has a value
        // whenever it is read.
        lay.labels.push_back({clear ? *clear : inside ? *inside : *first, t});
    }
    return lay;
}

void draw_shape(QPainter& p, const QRectF& box, const ShapeSketch& s, bool labels) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Text is measured with the painter's own font and device, so the caller must set the font
    // before calling.
    const SketchLayout lay = lay_out_shape(box, s, QFontMetricsF(p.font(), p.device()), labels);
    // Small in a printed row: a little heavier than the row's own lines.
    QPen pen(Qt::black, labels ? 2.5 : std::max(1.2, p.pen().widthF() * 1.4));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    if (lay.code == "99" || lay.code.empty()) {
        // Any other shape: the length typed, in a dashed frame.
        QPen dashed = pen;
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.drawRect(lay.inner);
        p.setPen(Qt::black);
        // An unknown code is shown behind a question mark; a blank one leaves the frame empty.
        QString t = lay.code.empty() ? (s.code.trimmed().isEmpty() ? QString() : "؟ " + s.code.trimmed()) : "99";
        if (lay.code == "99" && labels && !s.length.trimmed().isEmpty()) t += "\nL = " + s.length.trimmed();
        p.drawText(lay.inner, Qt::AlignCenter, t);
        p.restore();
        return;
    }
    for (const QPolygonF& leg : lay.legs) p.drawPolyline(leg);
    p.setPen(QColor(0, 0, 160));
    for (const SketchLabel& l : lay.labels) p.drawText(l.rect, Qt::AlignCenter, l.text);
    p.restore();
}

ShapeView::ShapeView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void ShapeView::set(const ShapeSketch& s) {
    sketch_ = s;
    update();
}

QFont ShapeView::sketch_font() const {
    QFont f = font();
    f.setPointSizeF(9);
    return f;
}

// The 16 pixels at the top are kept for the caption line that paintEvent writes above the sketch.
QRectF ShapeView::sketch_box() const { return QRectF(rect()).adjusted(4, 16, -4, -4); }

SketchLayout ShapeView::layout() const {
    return lay_out_shape(sketch_box(), sketch_, QFontMetricsF(sketch_font(), this), true);
}

void ShapeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(sketch_font());
    // Without a code just the grey frame is drawn.
    if (sketch_.code.trimmed().isEmpty()) return;
    p.setPen(Qt::black);
    p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignRight | Qt::AlignAbsolute,
               "الشكل " + sketch_.code.trimmed());
    draw_shape(p, sketch_box(), sketch_, true);
}

}  // namespace vardel
