#include "border.h"

#include <QPainter>
#include <QPainterPath>

namespace formkit {

void draw_rectangle(QPainter& p, const QRectF& r) {
    const QPen pen = p.pen();
    const qreal h = pen.widthF() / 2;
    if (pen.style() != Qt::SolidLine || pen.isCosmetic() || pen.widthF() < 2 ||
        pen.joinStyle() != Qt::BevelJoin || p.testRenderHint(QPainter::Antialiasing) || r.width() <= 0 ||
        r.height() <= 0) {
        p.drawRect(r);
        return;
    }
    const qreal x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    // Qt's stroker's outline, point for point: the outer edge with its cut
    // corners, then the inner edge, which passes through each corner of `r`.
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    outline.moveTo(x0, y0 - h);
    for (const QPointF& q : {QPointF(x1, y0 - h), QPointF(x1 + h, y0), QPointF(x1 + h, y1), QPointF(x1, y1 + h),
                             QPointF(x0, y1 + h), QPointF(x0 - h, y1), QPointF(x0 - h, y0), QPointF(x0, y0 - h)})
        outline.lineTo(q);
    outline.moveTo(x0 + h, y0);
    for (const QPointF& q : {QPointF(x0 + h, y1), QPointF(x0, y1), QPointF(x0, y1 - h), QPointF(x1, y1 - h),
                             QPointF(x1, y1), QPointF(x1 - h, y1), QPointF(x1 - h, y0), QPointF(x1, y0),
                             QPointF(x1, y0 + h), QPointF(x0, y0 + h), QPointF(x0, y0), QPointF(x0 + h, y0)})
        outline.lineTo(q);
    const QBrush brush = p.brush();
    p.setPen(Qt::NoPen);
    p.drawRect(r);  // the inside, as drawRect fills it before the border
    p.setBrush(pen.brush());
    p.drawPath(outline);
    p.setBrush(brush);
    p.setPen(pen);
}

}  // namespace formkit
