#pragma once

class QPainter;
class QRectF;

namespace formkit {

// A rectangle as QPainter::drawRect draws it with the painter's pen and
// brush. Qt strokes a border of two pixels or more into an outline with
// bevelled corners and takes the angle of each corner on the way (atan2,
// which pages in libm's arc tangent code and tables); for a solid, aliased,
// bevel-joined border round a rectangle that is not empty, the same outline
// is made here and filled, which gives the same pixels. Anything else is
// left to drawRect.
void draw_rectangle(QPainter& p, const QRectF& r);

}  // namespace formkit
