/*
 * Asks for the neighbouring spans of a continuous slab and turns them into one bar length in the
 * slab form. The kind picks the layout, the title and the tab order when the dialog is built, and
 * picks again on OK which slab boxes take part. The slab's own span is read from the slab form at
 * OK, not when the dialog opens, so an edit made there in between counts. Writing the result makes
 * the slab form recompute when the text changes, after which the dialog closes.
 */
#include "slab_dialogs.h"

#include "caption_fit.h"

#include "events.h"
#include "numtext.h"
#include "slab_bar_calculation.h"
#include "windows.h"

#include <QPushButton>

namespace vardel {

using formkit::Ctl;
using formkit::Kind;

namespace {

const QString long_title = "طول البحر المجاور فى الاتجاة الطويل";
const QString short_title = "طول البحر المجاور فى الاتجاة القصير";
const QString one_span = "  طول البحر المجاور = ";
const QString first_span = "   طول البحر المجاور الاول = ";

// Direction and number of neighbours are two separate questions about a kind: L22, for example,
// has two spans and is not in the long direction. ok() combines both answers, so a new kind must
// be given its place in each.
bool two_spans(SpanDialogKind k) { return k == SpanDialogKind::L11 || k == SpanDialogKind::L22; }
bool long_direction(SpanDialogKind k) { return k == SpanDialogKind::L1 || k == SpanDialogKind::L11; }

std::vector<Ctl> table(SpanDialogKind k) {
    switch (k) {
    case SpanDialogKind::L1:
        return {
            {.name = "Combo1", .kind = Kind::EditBox, .x = 720, .y = 600, .w = 1215, .h = 405},
            {.name = "Label1", .kind = Kind::Label, .x = 2040, .y = 600, .w = 1845, .h = 285, .caption = one_span},
            {.name = "cmd1", .kind = Kind::Button, .x = 1560, .y = 1560, .w = 975, .h = 375, .caption = "OK"},
        };
    case SpanDialogKind::L2:
        return {
            {.name = "Combo1", .kind = Kind::EditBox, .x = 480, .y = 600, .w = 1215, .h = 405},
            {.name = "Label1", .kind = Kind::Label, .x = 2040, .y = 600, .w = 1845, .h = 285, .caption = one_span},
            {.name = "cmd1", .kind = Kind::Button, .x = 1680, .y = 1680, .w = 975, .h = 375, .caption = "OK"},
        };
    case SpanDialogKind::L11: {
        // The only one in the menu colour, its labels in the window-frame colour.
        const QColor frame = formkit::sys_color(6);
        return {
            {.name = "Combo1", .kind = Kind::EditBox, .x = 360, .y = 360, .w = 975, .h = 405},
            {.name = "Label1", .kind = Kind::Label, .x = 1650, .y = 360, .w = 2355, .h = 285,
             .caption = first_span, .fg = frame},
            {.name = "Combo2", .kind = Kind::EditBox, .x = 360, .y = 960, .w = 975, .h = 405},
            {.name = "Label2", .kind = Kind::Label, .x = 1665, .y = 1080, .w = 2340, .h = 285,
             .caption = "  طول البحر المجاور الثاني  =", .fg = frame},
            {.name = "cmd1", .kind = Kind::Button, .x = 1560, .y = 1800, .w = 975, .h = 375, .caption = "OK"},
        };
    }
    case SpanDialogKind::L22:
        return {
            {.name = "Combo1", .kind = Kind::EditBox, .x = 360, .y = 360, .w = 975, .h = 405},
            {.name = "Label1", .kind = Kind::Label, .x = 1650, .y = 360, .w = 2355, .h = 285, .caption = first_span},
            {.name = "Combo2", .kind = Kind::EditBox, .x = 360, .y = 960, .w = 975, .h = 405},
            {.name = "Label2", .kind = Kind::Label, .x = 1725, .y = 1080, .w = 2280, .h = 285,
             .caption = "  طول البحر المجاور الثاني ="},
            {.name = "cmd1", .kind = Kind::Button, .x = 1560, .y = 1800, .w = 975, .h = 375, .caption = "OK"},
        };
    }
    return {};
}

// The object name of the dialog. It follows the kind, so the four dialogs of one slab form can be
// told apart by name.
const char* name(SpanDialogKind k) {
    switch (k) {
    case SpanDialogKind::L1: return "L1";
    case SpanDialogKind::L11: return "L11";
    case SpanDialogKind::L2: return "L2";
    case SpanDialogKind::L22: return "L22";
    }
    return "";
}

}  // namespace

SpanDialog::SpanDialog(SpanDialogKind kind, formkit::Form* slab)
    : formkit::Form(slab), kind_(kind), slab_(slab) {
    setObjectName(name(kind));
    setWindowTitle(long_direction(kind) ? long_title : short_title);
    formkit::style_dialog(this, 4305, 2430);
    // Just the window colour of a copied palette changes, the other roles stay; filling the
    // background is what makes that colour show.
    if (kind == SpanDialogKind::L11) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, formkit::sys_color(4));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    // The controls must be built before the lines below, which look them up by name.
    build(table(kind));
    fit_captions(this);
    if (two_spans(kind)) tab_order({"Combo1", "Combo2", "cmd1"});
    else tab_order({"Combo1", "cmd1"});
    formkit::on_click(button("cmd1"), [this] { ok(); });
    combo("Combo1")->setFocus(Qt::OtherFocusReason);
}

// `bed` picks both ends of the exchange: true reads the slab's Combo1 and writes its Combo4, false
// reads Combo2 and writes Combo5. The boxes here share names with those of the slab form, so
// `combo("Combo1")` is a neighbouring span while `slab_->combo("Combo1")` is the slab's own
// length. L22 thus takes both neighbours from here, the width from the slab's Combo2, and fills
// Combo5.
void SpanDialog::ok() {
    const bool bed = long_direction(kind_);
    double length = 0;
    if (two_spans(kind_)) {
        const double first = formkit::leading(combo("Combo1"));
        const double second = formkit::leading(combo("Combo2"));
        const double span = formkit::leading(slab_->combo(bed ? "Combo1" : "Combo2"));
        length = slabcalc::continuous_bar_length(span, first, second);
    } else {
        const double neighbour = formkit::leading(combo("Combo1"));
        const double span = formkit::leading(slab_->combo(bed ? "Combo1" : "Combo2"));
        length = slabcalc::continuous_bar_length(span, neighbour);
    }
    // The slab form recomputes inside this write when the text changes.
    formkit::set_text(slab_->combo(bed ? "Combo4" : "Combo5"),
                      QString::fromStdString(numtext::picture(length, 1, numtext::Step::Direct)));
    close();
}

}  // namespace vardel
