// A bar mark's shape as a sketch: its legs with their dimension letters and
// the values typed, drawn in a widget of the takeoff window and small in
// the rows of the printed schedule.
#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QPainter;

namespace vardel {

struct ShapeSketch {
    QString code;                  // as typed
    std::array<QString, 5> dims;   // A..E as typed
    QString length;                // code 99: the length typed
};

// Draws the sketch inside `box`; with `labels`, each leg's letter and value.
void draw_shape(QPainter& p, const QRectF& box, const ShapeSketch& s, bool labels);

class ShapeView : public QWidget {
    Q_OBJECT
public:
    explicit ShapeView(QWidget* parent = nullptr);
    void set(const ShapeSketch& s);
    const ShapeSketch& sketch() const { return sketch_; }
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    ShapeSketch sketch_;
};

}  // namespace vardel
