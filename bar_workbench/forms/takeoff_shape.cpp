#include "takeoff_shape.h"

#include "shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vardel {

namespace {

// A leg of a sketch: its points in a unit square (y downwards) and the
// dimension it stands for (0 = A ... 4 = E; -1: none).
struct Leg {
    std::vector<QPointF> points;
    int dim;
};

std::vector<QPointF> arc(QPointF centre, double rx, double ry, double from_deg, double to_deg) {
    std::vector<QPointF> out;
    const int steps = 12;
    for (int i = 0; i <= steps; ++i) {
        const double a = (from_deg + (to_deg - from_deg) * i / steps) * M_PI / 180;
        out.push_back({centre.x() + rx * std::cos(a), centre.y() - ry * std::sin(a)});
    }
    return out;
}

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
    if (code == "51" || code == "63")
        return {{{P(0, 0), P(1, 0)}, 0}, {{P(1, 0), P(1, 1)}, 1}, {{P(1, 1), P(0, 1)}, -1},
                {{P(0, 1), P(0, 0)}, -1}, {{P(0, 0), P(0.3, 0.3)}, 2}, {{P(0.1, 0), P(0.35, 0.22)}, code == "63" ? 3 : -1}};
    if (code == "75") return {{arc(P(0.5, 0.5), 0.5, 0.5, 0, 360), 0}};
    if (code == "77") {
        std::vector<Leg> out;
        for (int turn = 0; turn < 3; ++turn)
            out.push_back({arc(P(0.5, 0.2 + 0.3 * turn), 0.5, 0.15, 180, 360), turn == 0 ? 0 : (turn == 1 ? 1 : 2)});
        return out;
    }
    return {{{P(0, 0.5), P(1, 0.5)}, 0}};
}

QString dim_text(const ShapeSketch& s, int dim) {
    const QString letter = QString(QChar('A' + dim));
    const QString value = s.dims[static_cast<std::size_t>(dim)].trimmed();
    return value.isEmpty() ? letter : letter + " = " + value;
}

}  // namespace

void draw_shape(QPainter& p, const QRectF& box, const ShapeSketch& s, bool labels) {
    const std::string code = shapes::normal_code(s.code.trimmed().toStdString());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(p.font());
    // Room around the sketch for the letters and values.
    const double mx = labels ? std::min(box.width() * 0.3, fm.horizontalAdvance("A = 00000") + 6) : 2;
    const double my = labels ? std::min(box.height() * 0.3, fm.height() + 4) : 2;
    const QRectF inner = box.adjusted(mx, my, -mx, -my);
    auto at = [&](QPointF u) { return QPointF(inner.left() + u.x() * inner.width(), inner.top() + u.y() * inner.height()); };
    // Small in a printed row: a little heavier than the row's own lines.
    QPen pen(Qt::black, labels ? 2.5 : std::max(1.2, p.pen().widthF() * 1.4));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    if (code == "99" || code.empty()) {
        // Any other shape: the length typed, in a dashed frame.
        QPen dashed = pen;
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.drawRect(inner);
        p.setPen(Qt::black);
        QString t = code.empty() ? (s.code.trimmed().isEmpty() ? QString() : "؟ " + s.code.trimmed()) : "99";
        if (code == "99" && labels && !s.length.trimmed().isEmpty()) t += "\nL = " + s.length.trimmed();
        p.drawText(inner, Qt::AlignCenter, t);
        p.restore();
        return;
    }
    const std::string used = shapes::letters(code);
    for (const Leg& leg : legs(code)) {
        QPainterPath path(at(leg.points.front()));
        for (std::size_t i = 1; i < leg.points.size(); ++i) path.lineTo(at(leg.points[i]));
        p.setPen(pen);
        p.drawPath(path);
        if (!labels || leg.dim < 0 || leg.dim >= static_cast<int>(used.size())) continue;
        // The letter beside the middle of the leg, outside the shape.
        const QPointF mid = leg.points.size() == 2 ? at((leg.points[0] + leg.points[1]) / 2)
                                                   : at(leg.points[leg.points.size() / 2]);
        const QPointF centre = inner.center();
        QPointF out = mid - centre;
        const double n = std::hypot(out.x(), out.y());
        out = n > 0 ? out / n : QPointF(0, -1);
        const QString t = dim_text(s, used[static_cast<std::size_t>(leg.dim)] - 'A');
        const double w = fm.horizontalAdvance(t) + 4, h = fm.height(), pad = 4;
        QRectF r;
        if (std::fabs(out.x()) >= std::fabs(out.y()))
            r = QRectF(out.x() > 0 ? mid.x() + pad : mid.x() - pad - w, mid.y() - h / 2, w, h);
        else
            r = QRectF(mid.x() - w / 2, out.y() < 0 ? mid.y() - pad - h : mid.y() + pad, w, h);
        p.setPen(QColor(0, 0, 160));
        p.drawText(r, Qt::AlignCenter, t);
    }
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

void ShapeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setPointSizeF(9);
    p.setFont(f);
    if (sketch_.code.trimmed().isEmpty()) return;
    p.setPen(Qt::black);
    p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignRight | Qt::AlignAbsolute,
               "الشكل " + sketch_.code.trimmed());
    draw_shape(p, QRectF(rect()).adjusted(4, 16, -4, -4), sketch_, true);
}

}  // namespace vardel
