#include "toolbar_icons.h"

#include "icons.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

// The window icon's pixels, compiled in by the build.
namespace icon_pixels {
extern const formkit::IconPixels vardel;
}

namespace vardel {

namespace {

// The classic 16-colour palette.
const QColor black(0, 0, 0), maroon(128, 0, 0), green(0, 128, 0), olive(128, 128, 0), navy(0, 0, 128),
    purple(128, 0, 128), teal(0, 128, 128), grey(128, 128, 128), silver(192, 192, 192), red(255, 0, 0),
    lime(0, 255, 0), yellow(255, 255, 0), blue(0, 0, 255), fuchsia(255, 0, 255), aqua(0, 255, 255),
    white(255, 255, 255);

// Pixel-exact drawing: no antialiasing, so only palette colours appear.
class Pen {
public:
    explicit Pen(QImage& img) : p_(&img) {}
    void fill(int x, int y, int w, int h, QColor c) { p_.fillRect(x, y, w, h, c); }
    void box(int x, int y, int w, int h, QColor outline, QColor inside) {
        fill(x, y, w, h, outline);
        fill(x + 1, y + 1, w - 2, h - 2, inside);
    }
    void hline(int x1, int x2, int y, QColor c) { fill(x1, y, x2 - x1 + 1, 1, c); }
    void vline(int x, int y1, int y2, QColor c) { fill(x, y1, 1, y2 - y1 + 1, c); }
    void dot(int x, int y, QColor c) { fill(x, y, 1, 1, c); }
    // A line of 45 degrees from (x, y), n pixels, dx = +1 or -1, dy = +1 or -1.
    void diagonal(int x, int y, int n, int dx, int dy, QColor c) {
        for (int i = 0; i < n; ++i) dot(x + i * dx, y + i * dy, c);
    }
private:
    QPainter p_;
};

QImage blank() {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(silver);
    return img;
}

// A sheet of paper with a folded corner.
void page(Pen& p, int x, int y, int w, int h) {
    p.box(x, y, w, h, black, white);
    // the fold at the top right
    p.fill(x + w - 4, y, 4, 4, silver);
    p.diagonal(x + w - 4, y, 4, 1, 1, black);
    p.vline(x + w - 4, y, y + 3, black);
    p.hline(x + w - 4, x + w - 1, y + 3, black);
}

QImage draw_new() {
    QImage img = blank();
    Pen p(img);
    page(p, 3, 1, 10, 14);
    p.fill(13, 0, 1, 1, yellow);  // a spark: something new
    p.dot(14, 1, yellow);
    return img;
}

QImage draw_open() {
    QImage img = blank();
    Pen p(img);
    p.box(1, 3, 6, 3, black, yellow);  // the tab
    p.box(1, 5, 11, 10, black, olive);  // the back of the folder
    // the flap, slanting forwards, and its outline
    for (int row = 0; row < 6; ++row) p.hline(8 - row, 14 - row, 8 + row, yellow);
    p.hline(8, 15, 8, black);
    p.hline(2, 9, 14, black);
    p.diagonal(8, 8, 6, -1, 1, black);
    p.diagonal(15, 8, 6, -1, 1, black);
    // the arrow of opening
    p.diagonal(10, 1, 3, 1, 1, black);
    p.hline(11, 14, 1, black);
    p.vline(14, 1, 4, black);
    return img;
}

QImage draw_save() {
    QImage img = blank();
    Pen p(img);
    p.box(1, 1, 14, 14, black, navy);
    p.box(4, 1, 8, 6, black, white);    // the label
    p.hline(5, 10, 3, grey);
    p.box(4, 9, 8, 6, black, silver);   // the shutter
    p.fill(5, 10, 2, 4, navy);
    return img;
}

QImage draw_print() {
    QImage img = blank();
    Pen p(img);
    p.box(4, 1, 8, 6, black, white);    // paper going in
    p.box(1, 6, 14, 6, black, silver);  // the printer
    p.hline(2, 13, 7, white);
    p.dot(12, 9, lime);
    p.box(3, 11, 10, 4, black, white);  // paper coming out
    p.hline(4, 11, 12, grey);
    return img;
}

QImage draw_cut() {
    QImage img = blank();
    Pen p(img);
    // two blades crossing
    p.diagonal(4, 1, 8, 1, 1, black);
    p.diagonal(11, 1, 8, -1, 1, black);
    p.diagonal(5, 1, 7, 1, 1, grey);
    p.diagonal(10, 1, 7, -1, 1, grey);
    // the handles
    p.box(1, 10, 5, 5, navy, silver);
    p.box(10, 10, 5, 5, navy, silver);
    p.fill(2, 11, 3, 3, silver);
    p.fill(11, 11, 3, 3, silver);
    return img;
}

QImage draw_copy() {
    QImage img = blank();
    Pen p(img);
    page(p, 1, 1, 9, 11);
    for (int y = 4; y <= 9; y += 2) p.hline(3, 7, y, navy);
    page(p, 6, 4, 9, 11);
    for (int y = 7; y <= 13; y += 2) p.hline(8, 12, y, navy);
    return img;
}

QImage draw_paste() {
    QImage img = blank();
    Pen p(img);
    p.box(1, 2, 11, 13, black, olive);  // the board
    p.box(4, 1, 5, 3, black, grey);     // the clip
    page(p, 6, 5, 9, 10);
    for (int y = 8; y <= 13; y += 2) p.hline(8, 12, y, navy);
    return img;
}

}  // namespace

const QList<QColor>& classic_palette() {
    static const QList<QColor> colours = {black, maroon, green, olive, navy, purple, teal, grey,
                                          silver, red, lime, yellow, blue, fuchsia, aqua, white};
    return colours;
}

ImageList::ImageList(QObject* parent) : QObject(parent) {
    setObjectName("imlToolbarIcons");
    keys_ = {"New", "Open", "Save", "Print", "Cut", "Copy", "Paste"};
    images_ = {draw_new(), draw_open(), draw_save(), draw_print(), draw_cut(), draw_copy(), draw_paste()};
}

QImage ImageList::image(int index) const {
    if (index < 1 || index > images_.size()) return {};
    return images_[index - 1];
}

QImage ImageList::image(const QString& key) const { return image(int(keys_.indexOf(key)) + 1); }

QIcon ImageList::icon(const QString& key) const {
    const QImage img = image(key);
    if (img.isNull()) return {};
    QPixmap pm = QPixmap::fromImage(img);
    pm.setMask(pm.createMaskFromColor(mask_color(), Qt::MaskInColor));
    return QIcon(pm);
}

// A slab section with its bars, from the program's icon file.
QIcon steel_window_icon() { return formkit::pixel_icon(icon_pixels::vardel); }

}  // namespace vardel
