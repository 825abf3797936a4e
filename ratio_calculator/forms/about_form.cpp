/*
 * Shows the program's credits as a text that climbs the window. The constructor builds the text
 * and three hidden pictures, then starts a timer with a 20 ms interval. Each tick lifts the text
 * by one pixel until it reaches its resting top, where the pictures appear.
 */
#include "about_form.h"

#include "events.h"
#include "pictures.h"

#include <QLabel>
#include <QTimer>

namespace kestrum {

using formkit::Align;
using formkit::Ctl;
using formkit::Font;
using formkit::Kind;

namespace {

const Font credits_font{.family = "Times New Roman", .points = 14.25, .bold = false};

// The credits climb from their design top to this one.
constexpr float resting_top = 250;

}  // namespace

AboutForm::AboutForm(QWidget* parent) : formkit::Form(parent) {
    setObjectName("about");
    set_design_size(5880, 5295);
    set_background(formkit::sys_color(1));

    const QString credits = QString::fromUtf8(
        "برنامج حساب نسبة حديد التسليح\n"
        "للكمرات والاعمدة والبلاطات\n"
        "الاصدار 1.0");
    build({
        {.name = "txt1", .kind = Kind::Label, .x = 6120, .y = 5280, .w = 3855, .h = 1455,
         .caption = credits, .font = credits_font, .align = Align::Center, .fg = QColor(255, 255, 255)},
        {.name = "Picture1", .kind = Kind::Picture, .x = 5640, .y = 2760, .w = 480, .h = 480,
         .visible = false},
        {.name = "Picture2", .kind = Kind::Picture, .x = 9720, .y = 2760, .w = 540, .h = 540,
         .visible = false},
        {.name = "Image2", .kind = Kind::Picture, .x = 240, .y = 2640, .w = 4320, .h = 3255,
         .visible = false},
    });
    // Controls are fetched by the names given in build, so this has to come after it.
    label("Picture1")->setPixmap(pictures::credits_bar(32));
    QLabel* framed = label("Picture2");
    framed->setFrameStyle(QFrame::Box | QFrame::Plain);
    framed->setLineWidth(1);
    // At 15 design units per pixel, as the 4320 x 3255 frame at 288 x 217 implies, 540 units are
    // 36 pixels; the one-pixel border on each side leaves 34.
    framed->setPixmap(pictures::credits_section(34));
    label("Image2")->setPixmap(pictures::credits_frame(288, 217));

    // The form is the parent, so Qt deletes the timer together with it.
    tmr1_ = new QTimer(this);
    tmr1_->setObjectName("tmr1");
    tmr1_->setInterval(20);
    formkit::on_timer(tmr1_, [this] { tick(); });
    tmr1_->start();
}

void AboutForm::tick() {
    QLabel* credits = label("txt1");
    float top = float(credits->y());
    if (top > resting_top) credits->move(credits->x(), int(top - 1));
    // Read again after the move, so the pictures appear in the very tick that goes from 251 to
    // 250. The equality test relies on steps of one; a larger step could jump past 250.
    top = float(credits->y());
    if (top == resting_top) {
        w("Picture1")->setVisible(true);
        w("Picture2")->setVisible(true);
        w("Image2")->setVisible(true);
    }
}

}  // namespace kestrum
