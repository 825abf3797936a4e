/*
 * Builds two small dialogs that ask for the spans next to a beam and put bar lengths into the beam
 * form. On OK each takes the form's current boxes, hands them with the typed text to a span
 * function, and writes the returned text back. BeamForm listens to the boxes written here, so the
 * masses are recomputed as well.
 */
#include "beam_dialogs.h"

#include "beam_form.h"
#include "events.h"
#include "windows.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace vardel {

using formkit::Font;
using formkit::Kind;

namespace {

const QString caption = "طول البحر المجاور للكمرة";
const Font text_font{"Times New Roman", 12};

void write(BeamForm* beam, const char* box, const std::string& text) {
    formkit::set_text(beam->w(box), QString::fromStdString(text));
}

}  // namespace

// The form is kept as a plain pointer that ok() follows unchecked, so it must be non-null and
// outlive the dialog.
Lb1Dialog::Lb1Dialog(BeamForm* beam) : formkit::Form(beam), beam_(beam) {
    setObjectName("Lb1");
    setWindowTitle(caption);
    formkit::style_dialog(this, 4305, 2430);
    build({
        {.name = "Label1", .kind = Kind::Label, .x = 1920, .y = 480, .w = 2175, .h = 420,
         .caption = "  طول البحر المجاور = ", .font = text_font},
        {.name = "Combo1", .kind = Kind::EditBox, .x = 240, .y = 480, .w = 1575, .h = 405, .font = text_font},
        {.name = "cmd1", .kind = Kind::Button, .x = 1440, .y = 1320, .w = 1335, .h = 495, .caption = "OK",
         .font = text_font},
    });
    tab_order({"Combo1", "cmd1"});
    w("Combo1")->setFocus();
    formkit::on_click(button("cmd1"), [this] { ok(); });
}

void Lb1Dialog::ok() {
    QWidget* box = w("Combo1");
    const QString text = formkit::text(box);
    // An empty box skips the calculation: the dialog closes and the form keeps its lengths.
    if (!text.isEmpty()) {
        const auto lengths = one_adjacent_span(beam_->boxes(), formkit::utf8(text));
        if (!lengths) {
            // Not a number as a whole: nothing is written, the user corrects it here.
            formkit::focus(box, true);
            return;
        }
        // Each write can set off the form's compute_weights. The first run still sees the old
        // Combo11; the run after the second write has both new lengths.
        write(beam_, "Combo6", lengths->straight);
        write(beam_, "Combo11", lengths->bent);
    }
    close();
}

Lb11Dialog::Lb11Dialog(BeamForm* beam) : formkit::Form(beam), beam_(beam) {
    setObjectName("Lb11");
    setWindowTitle(caption);
    formkit::style_dialog(this, 4305, 2430);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, formkit::sys_color(4));
    setPalette(pal);
    // Makes the dialog fill itself with the Window colour just put into its palette.
    setAutoFillBackground(true);
    const QColor frame_colour = formkit::sys_color(6);
    build({
        {.name = "Label1", .kind = Kind::Label, .x = 1545, .y = 240, .w = 2655, .h = 420,
         .caption = "   طول البحر المجاور الاول = ", .font = text_font, .fg = frame_colour},
        {.name = "Combo1", .kind = Kind::EditBox, .x = 120, .y = 240, .w = 1335, .h = 405, .font = text_font},
        {.name = "Label2", .kind = Kind::Label, .x = 1545, .y = 840, .w = 2655, .h = 420,
         .caption = "  طول البحر المجاور الثاني  =", .font = text_font, .fg = frame_colour},
        {.name = "Combo2", .kind = Kind::EditBox, .x = 120, .y = 840, .w = 1335, .h = 405, .font = text_font},
        {.name = "cmd1", .kind = Kind::Button, .x = 1440, .y = 1560, .w = 1335, .h = 495, .caption = "OK",
         .font = text_font},
    });
    w("Combo2")->setProperty("tag", "5");
    tab_order({"Combo1", "Combo2", "cmd1"});
    w("Combo1")->setFocus();
    formkit::on_click(button("cmd1"), [this] { ok(); });
}

void Lb11Dialog::ok() {
    // Combo6 is left alone here. Both texts are passed on as typed, empty ones included, and the
    // dialog closes whatever comes back.
    const std::string bent = two_adjacent_spans(beam_->boxes(), formkit::utf8(formkit::text(w("Combo1"))),
                                                formkit::utf8(formkit::text(w("Combo2"))));
    write(beam_, "Combo11", bent);
    close();
}

}  // namespace vardel
