// A bar mark's shape as a sketch: its legs with their dimension letters and
// the values typed, drawn in a widget of the takeoff window and small in
// the rows of the printed schedule.
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QFontMetricsF;
class QPainter;

namespace vardel {

struct ShapeSketch {
    QString code;                  // as typed
    std::array<QString, 5> dims;   // A..E as typed
    QString length;                // code 99: the length typed
};

// Draws the sketch inside `box`; with `labels`, each leg's letter and value.
void draw_shape(QPainter& p, const QRectF& box, const ShapeSketch& s, bool labels);

// Where a sketch's legs and labels go in `box`, in the font measured.
struct SketchLabel {
    QRectF rect;
    QString text;
};
struct SketchLayout {
    std::string code;               // the known code; empty: none
    QRectF inner;                   // the sketch without its margins
    std::vector<QPolygonF> legs;
    std::vector<SketchLabel> labels;
};
SketchLayout lay_out_shape(const QRectF& box, const ShapeSketch& s, const QFontMetricsF& fm, bool labels);
// Whether a label at `r` would touch a leg or one of the first `labels_before` labels.
bool label_clashes(const QRectF& r, const SketchLayout& lay, std::size_t labels_before);

class ShapeView : public QWidget {
    Q_OBJECT
public:
    explicit ShapeView(QWidget* parent = nullptr);
    void set(const ShapeSketch& s);
    const ShapeSketch& sketch() const { return sketch_; }
    // Where the legs and labels are drawn.
    SketchLayout layout() const;
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    QFont sketch_font() const;
    QRectF sketch_box() const;
    ShapeSketch sketch_;
};

}  // namespace vardel
