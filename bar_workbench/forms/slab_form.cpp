/*
 * Shows one slab record at a time, recalculates its steel and concrete as the user types, and
 * moves through the records of all.rnf. Edits reach recompute through handlers; it reads the boxes
 * as numbers and writes Combo6, txt1 and txt2 back. The continuity options go through updatelabel,
 * which writes a bar length itself or opens a SpanDialog that does so on OK. Adding and moving
 * hand box_texts to records_, and SHOWDATA refills the boxes when a move is reported. Handlers are
 * connected before the first load, and closing writes the shown record back before the file is
 * closed.
 */
#include "slab_form.h"

#include "bar_unit_weight.h"
#include "caption_fit.h"
#include "events.h"
#include "numtext.h"
#include "platform.h"
#include "slab_dialogs.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cerrno>

namespace vardel {

using formkit::Align;
using formkit::Ctl;
using formkit::Font;
using formkit::Kind;
using formkit::ShapeKind;

namespace {

// Read once by the constructor below, so changing it leaves forms that already exist on the file
// system they started with. The pointer is borrowed and has to outlive the forms made with it.
fileio::FileSystem* file_system_for_new_forms = nullptr;

// The twelve boxes of a slab record, in the order of its fields.
const char* const record_boxes[slabfile::field_count] = {
    "Combo1", "Combo2", "Combo3", "Combo7", "Combo8", "Combo9",
    "Combo10", "Combo4", "Combo5", "Combo6", "txt1", "txt2"};

const QStringList diameters = {"8", "10", "12", "16", "19", "22", "25", "28", "32", "38"};

const Font box{};  // Times New Roman 12 pt bold
const Font small{.points = 11.25};
const Font small_underlined{.points = 11.25, .underline = true};
const Font underlined{.underline = true};
const Font heading{.points = 14.25};
const QColor red(255, 0, 0);

const QString simply_supported = "بلاطة بسيطة الارتكاز";
const QString one_side = "بلاطة مستمرة من ناحية واحدة";
const QString both_sides = "بلاطة مستمرة من كلا الجانبين";
const QString count_caption = " عدد الاسياخ = ";
const QString diameter_caption = " قطر السيخ  = ";

// Places inside a frame count from that frame's corner: Combo1 at x = 480 in Frame4, itself at
// 7080, stands at 7560 on the form. The names are keys, not captions: record_boxes, the tab order
// and the handlers look controls up by them. The options form two groups, opt and opt1, so one of
// each can be checked at the same time.
std::vector<Ctl> table() {
    auto rounded = formkit::ShapeLook{.kind = ShapeKind::Rounded};
    auto hatched = formkit::ShapeLook{.fill = formkit::Fill::Cross, .fill_color = QColor(0, 128, 128),
                                      .border = QColor(128, 0, 128), .border_width = 2};
    // The bars of the sketch belong to Frame8 and have width 2, so an entry gives only its two end
    // points. A bent bar is a chain of these: Line1(3) ends at 720, 1200, where Line2(0) begins.
    auto bar = [](const char* name, int x1, int y1, int x2, int y2) {
        return Ctl{.name = name, .kind = Kind::Line, .x = x1, .y = y1, .in = "Frame8", .x2 = x2, .y2 = y2,
                   .line_width = 2};
    };
    return {
        // Slab dimensions.
        {.name = "Frame4", .kind = Kind::Frame, .x = 7080, .y = 0, .w = 3735, .h = 2775},
        {.name = "Label1(0)", .kind = Kind::Label, .x = 720, .y = 240, .w = 2295, .h = 450,
         .caption = "   أبعاد البلاطة  ", .font = heading, .in = "Frame4", .align = Align::Center, .fg = red,
         .border = true},
        {.name = "Shape1(2)", .kind = Kind::Shape, .x = 240, .y = 840, .w = 3255, .h = 1695, .in = "Frame4",
         .shape = rounded},
        {.name = "Combo1", .kind = Kind::EditBox, .x = 480, .y = 960, .w = 855, .h = 405, .in = "Frame4"},
        {.name = "Label1(1)", .kind = Kind::Label, .x = 1380, .y = 1020, .w = 2040, .h = 330,
         .caption = " الطول   ( بالمتر )  = ", .in = "Frame4"},
        {.name = "Combo2", .kind = Kind::EditBox, .x = 480, .y = 1440, .w = 855, .h = 405, .in = "Frame4"},
        {.name = "Label1(2)", .kind = Kind::Label, .x = 1380, .y = 1500, .w = 2040, .h = 330,
         .caption = " العرض ( بالمتر )  = ", .in = "Frame4"},
        {.name = "Combo3", .kind = Kind::EditBox, .x = 480, .y = 1920, .w = 855, .h = 405, .in = "Frame4"},
        {.name = "Label1(3)", .kind = Kind::Label, .x = 1380, .y = 1980, .w = 2040, .h = 330,
         .caption = " السمك   ( بالمتر )  = ", .in = "Frame4"},

        // Reinforcement: the bed bars on the right, the cover bars on the left.
        {.name = "Frame3", .kind = Kind::Frame, .x = 120, .y = 0, .w = 6855, .h = 2775},
        {.name = "Label1(18)", .kind = Kind::Label, .x = 2160, .y = 240, .w = 2535, .h = 450,
         .caption = "    تسليح البلاطة    ", .font = heading, .in = "Frame3", .align = Align::Center, .fg = red,
         .border = true},
        {.name = "Shape1(1)", .kind = Kind::Shape, .x = 3720, .y = 840, .w = 3015, .h = 1695, .in = "Frame3",
         .shape = rounded},
        {.name = "Shape1(0)", .kind = Kind::Shape, .x = 360, .y = 840, .w = 2895, .h = 1695, .in = "Frame3",
         .shape = rounded},
        {.name = "Label1(11)", .kind = Kind::Label, .x = 4440, .y = 900, .w = 1575, .h = 330,
         .caption = "  تسليح الفرش ", .font = small_underlined, .in = "Frame3", .align = Align::Center},
        {.name = "Combo7", .kind = Kind::EditBox, .x = 3960, .y = 1320, .w = 800, .h = 405, .in = "Frame3"},
        {.name = "Label1(5)", .kind = Kind::Label, .x = 4800, .y = 1380, .w = 1815, .h = 330,
         .caption = count_caption, .font = small, .in = "Frame3"},
        {.name = "Combo8", .kind = Kind::DropCombo, .x = 3960, .y = 1920, .w = 800, .h = 375, .caption = "10",
         .font = small, .in = "Frame3", .items = diameters},
        {.name = "Label1(6)", .kind = Kind::Label, .x = 4800, .y = 1965, .w = 1815, .h = 330,
         .caption = diameter_caption, .font = small, .in = "Frame3"},
        {.name = "Label1(10)", .kind = Kind::Label, .x = 1020, .y = 900, .w = 1575, .h = 330,
         .caption = "  تسليح الغطاء  ", .font = small_underlined, .in = "Frame3", .align = Align::Center},
        {.name = "Combo9", .kind = Kind::EditBox, .x = 600, .y = 1320, .w = 800, .h = 405, .in = "Frame3"},
        {.name = "Label1(7)", .kind = Kind::Label, .x = 1440, .y = 1380, .w = 1695, .h = 330,
         .caption = count_caption, .font = small, .in = "Frame3"},
        {.name = "Combo10", .kind = Kind::DropCombo, .x = 600, .y = 1920, .w = 800, .h = 375, .caption = "10",
         .font = small, .in = "Frame3", .items = diameters},
        {.name = "Label1(9)", .kind = Kind::Label, .x = 1440, .y = 1965, .w = 1695, .h = 330,
         .caption = diameter_caption, .font = small, .in = "Frame3"},

        // Continuity in the long direction.
        {.name = "Frame2", .kind = Kind::Frame, .x = 7080, .y = 2760, .w = 3735, .h = 2655},
        {.name = "Label1(4)", .kind = Kind::Label, .x = 120, .y = 240, .w = 3495, .h = 375,
         .caption = "  استمرارية البلاطة فى الاتجاة الطويل", .font = underlined, .in = "Frame2",
         .fg = QColor(0, 128, 0)},
        {.name = "opt(0)", .kind = Kind::Option, .x = 615, .y = 720, .w = 2535, .h = 495,
         .caption = simply_supported, .font = small, .in = "Frame2", .group = "opt"},
        {.name = "opt(1)", .kind = Kind::Option, .x = 600, .y = 1320, .w = 2535, .h = 495,
         .caption = one_side, .font = small, .in = "Frame2", .group = "opt"},
        {.name = "opt(2)", .kind = Kind::Option, .x = 615, .y = 1920, .w = 2535, .h = 495,
         .caption = both_sides, .font = small, .in = "Frame2", .group = "opt"},

        // Continuity in the short direction.
        {.name = "Frame1", .kind = Kind::Frame, .x = 3600, .y = 2760, .w = 3375, .h = 2655},
        {.name = "Label1(8)", .kind = Kind::Label, .x = 60, .y = 240, .w = 3255, .h = 375,
         .caption = " استمرارية البلاطة فى الاتجاة القصير ", .font = underlined, .in = "Frame1",
         .fg = QColor(192, 0, 0)},
        {.name = "opt1(3)", .kind = Kind::Option, .x = 480, .y = 720, .w = 2535, .h = 495,
         .caption = simply_supported, .font = small, .in = "Frame1", .group = "opt1"},
        {.name = "opt1(4)", .kind = Kind::Option, .x = 480, .y = 1320, .w = 2535, .h = 495,
         .caption = one_side, .font = small, .in = "Frame1", .group = "opt1"},
        {.name = "opt1(5)", .kind = Kind::Option, .x = 480, .y = 1920, .w = 2535, .h = 495,
         .caption = both_sides, .font = small, .in = "Frame1", .group = "opt1"},

        // The sketch of the slab and its bars.
        {.name = "Frame8", .kind = Kind::Frame, .x = 120, .y = 2760, .w = 3375, .h = 2655},
        {.name = "Shape2", .kind = Kind::Shape, .x = 480, .y = 600, .w = 2535, .h = 1665, .in = "Frame8",
         .shape = hatched},
        bar("Line1(0)", 480, 1440, 3000, 1440),
        bar("Line1(3)", 480, 1200, 720, 1200),
        bar("Line2(0)", 720, 1200, 840, 1320),
        bar("Line1(1)", 840, 1320, 2640, 1320),
        bar("Line2(1)", 2640, 1320, 2760, 1200),
        bar("Line1(2)", 2760, 1200, 3000, 1200),
        bar("Line1(4)", 2160, 480, 2160, 2280),
        bar("Line1(7)", 1920, 480, 1920, 720),
        bar("Line2(2)", 1920, 720, 2040, 840),
        bar("Line1(5)", 2040, 840, 2040, 1920),
        bar("Line2(3)", 1920, 2040, 2040, 1920),
        bar("Line1(6)", 1920, 2280, 1920, 2040),

        // Bar lengths.
        {.name = "Frame5", .kind = Kind::Frame, .x = 7080, .y = 5400, .w = 3735, .h = 1695},
        {.name = "Combo4", .kind = Kind::EditBox, .x = 120, .y = 480, .w = 975, .h = 405, .in = "Frame5",
         .result = true},
        {.name = "Label1(12)", .kind = Kind::Label, .x = 1110, .y = 540, .w = 2580, .h = 330,
         .caption = " طول سيخ الفرش ( بالمتر ) = ", .in = "Frame5"},
        {.name = "Combo5", .kind = Kind::EditBox, .x = 120, .y = 960, .w = 975, .h = 405, .in = "Frame5",
         .result = true},
        {.name = "Label1(13)", .kind = Kind::Label, .x = 1110, .y = 1020, .w = 2580, .h = 330,
         .caption = " طول سيخ الغطاء ( بالمتر ) = ", .in = "Frame5"},

        // Steel mass.
        {.name = "Frame7", .kind = Kind::Frame, .x = 3600, .y = 5400, .w = 3375, .h = 1695},
        {.name = "Combo6", .kind = Kind::EditBox, .x = 240, .y = 720, .w = 1215, .h = 405, .in = "Frame7",
         .result = true},
        {.name = "Label1(14)", .kind = Kind::Label, .x = 1560, .y = 600, .w = 1680, .h = 645,
         .caption = "  وزن الحديد اللازم     للبلاطة ( بالكجم ) = ", .in = "Frame7", .wrap = true},

        // Results.
        {.name = "Frame6", .kind = Kind::Frame, .x = 120, .y = 5400, .w = 3375, .h = 1695},
        {.name = "txt1", .kind = Kind::TextBox, .x = 120, .y = 360, .w = 1155, .h = 405, .in = "Frame6",
         .align = Align::Right, .result = true},
        {.name = "Label1(15)", .kind = Kind::Label, .x = 1290, .y = 420, .w = 2040, .h = 330,
         .caption = " مكعب خرسانة البلاطة   = ", .font = small_underlined, .in = "Frame6"},
        {.name = "txt2", .kind = Kind::TextBox, .x = 120, .y = 960, .w = 1155, .h = 405, .in = "Frame6",
         .align = Align::Right, .result = true},
        {.name = "Label1(16)", .kind = Kind::Label, .x = 1290, .y = 1020, .w = 2040, .h = 330,
         .caption = " نسبة الحديد فى البلاطة = ", .font = small_underlined, .in = "Frame6"},

        // Record commands.
        {.name = "cmdadd", .kind = Kind::Button, .x = 10920, .y = 600, .w = 855, .h = 375, .caption = "اضافة"},
        {.name = "cmdnext", .kind = Kind::Button, .x = 10920, .y = 1320, .w = 855, .h = 375, .caption = "التالى"},
        {.name = "cmdprevious", .kind = Kind::Button, .x = 10920, .y = 2040, .w = 855, .h = 375,
         .caption = "السابق"},
        {.name = "cmddel", .kind = Kind::Button, .x = 10920, .y = 2760, .w = 855, .h = 375, .caption = "حذف"},
        {.name = "cmdexit", .kind = Kind::Button, .x = 10920, .y = 3480, .w = 855, .h = 375, .caption = "خروج"},
        {.name = "Command1", .kind = Kind::Button, .x = 9960, .y = 7320, .w = 1215, .h = 495,
         .caption = "Command1", .visible = false},
    };
}

// The one format for figures this form computes. recompute reads txt1 back after writing it, so
// the format has to stay one that formkit::strict can parse.
QString shown(double value) { return QString::fromStdString(numtext::picture(value, 1)); }

QString end_of_file() { return QString(9, ' ') + "End Of File" + QString(14, ' '); }
QString beginning_of_file() { return QString(10, ' ') + "Beginning Of File" + QString(14, ' '); }

// all.rnf opened for reading only, and why.
QString read_only_text(int error) {
    return error == EROFS ? "ملف البلاطات all.rnf على قرص للقراءة فقط"
                          : "ملف البلاطات all.rnf للقراءة فقط";
}
const QString temp_kept_text =
    "ترك الملف all.tmp كما هو لانه قد يحوى بيانات بلاطات غير موجودة فى all.rnf";
const QString not_a_file = "ليس ملفاً عادياً";  // a FIFO, a folder, a device
const QString temp_unusable_text = "ترك الملف all.tmp كما هو لانه " + not_a_file;

// What failed, in the user's words. A deletion writes the temporary file
// all.tmp and puts it in place of all.rnf.
QString failure_text(const slabfile::Status& s, bool deleting) {
    using slabfile::Failure;
    // The message is built in two parts, what failed and then why, from the failure kind and the
    // system error code. Open, Write and Sync change their wording with deleting; the other kinds
    // read the same either way.
    QString what;
    switch (s.failure) {
    case Failure::None: return {};
    case Failure::Open:
        what = deleting ? "تعذر انشاء الملف المؤقت all.tmp او فتح ملف البلاطات all.rnf"
                        : "تعذر فتح ملف البلاطات all.rnf او انشاؤه فى المجلد الحالى";
        break;
    case Failure::Read: what = "تعذرت القراءة من ملف البلاطات all.rnf"; break;
    case Failure::Write:
        what = deleting ? "تعذرت الكتابة فى الملف المؤقت all.tmp" : "تعذرت الكتابة فى ملف البلاطات all.rnf";
        break;
    case Failure::Sync:
        what = deleting ? "تعذر حفظ الملف المؤقت all.tmp على القرص" : "تعذر حفظ ملف البلاطات all.rnf على القرص";
        break;
    case Failure::Size: what = "تعذرت معرفة طول ملف البلاطات all.rnf"; break;
    case Failure::Replace: what = "تعذر وضع الملف all.tmp مكان ملف البلاطات all.rnf"; break;
    case Failure::NotOpen: what = "ملف البلاطات all.rnf غير مفتوح"; break;
    // Returns here because the text already holds the reason; going on would add a second one,
    // such as the EROFS text below, to the same sentence.
    case Failure::ReadOnly: what = read_only_text(s.error); return what;
    case Failure::TempKept: return s.error == fileio::not_a_regular_file ? temp_unusable_text : temp_kept_text;
    }
    // Creating a file is refused by its folder; writing one, by the file.
    const bool creating = s.failure == Failure::Open || (deleting && s.failure == Failure::Write);
    switch (s.error) {
    case ENOSPC:
#ifdef EDQUOT  // Windows has no disk quotas of this kind
    case EDQUOT:
#endif
        what += " : القرص ممتلئ";
        break;
    case EROFS: what += " : القرص للقراءة فقط"; break;
    case fileio::not_a_regular_file: what += " : " + not_a_file; break;
    case EACCES:
    case EPERM:
        // EACCES with Open blames the folder; EACCES with Write blames the file, unless deleting,
        // when all.tmp was being created and the folder is blamed again.
        what += creating ? " : لا يسمح بالكتابة فى هذا المجلد" : " : لا يسمح بالكتابة فى هذا الملف";
        break;
    default: break;
    }
    return what;
}

const QString file_title = "ملف البلاطات";
const QString not_saved = "لم تحفظ بيانات هذه البلاطة";
const QString still_shown = "بقيت هذه البلاطة معروضة";
const QString not_deleted = "لم تحذف بيانات هذه البلاطة";
const QString deleted_unread = "حذفت بيانات البلاطة";
const QString saved_not_added = "حفظت بيانات هذه البلاطة ولم تضف بلاطة جديدة";
const QString cannot_save = "لا يمكن حفظ بيانات البلاطات";
const QString changes_not_saved = "تعرض البلاطات ولا يمكن حفظ التعديلات";

}  // namespace

void SlabForm::use_file_system(fileio::FileSystem* fs) { file_system_for_new_forms = fs; }

SlabForm::SlabForm(QWidget* parent)
    : formkit::Form(parent),
      l1_([this] { return new SpanDialog(SpanDialogKind::L1, this); }),
      l11_([this] { return new SpanDialog(SpanDialogKind::L11, this); }),
      l2_([this] { return new SpanDialog(SpanDialogKind::L2, this); }),
      l22_([this] { return new SpanDialog(SpanDialogKind::L22, this); }),
      records_(".", file_system_for_new_forms ? *file_system_for_new_forms : fileio::real_file_system()) {
    setObjectName("slab");
    setWindowTitle("البلاطات");
    set_design_size(11880, 8310);
    build(table());
    fit_captions(this);
    tab_order({"Combo1", "Combo2", "Combo3", "Combo7", "Combo8", "Combo9", "Combo10", "opt(0)", "opt(1)",
               "opt(2)", "opt1(3)", "opt1(4)", "opt1(5)", "Combo4", "Combo5", "Combo6", "txt1", "txt2",
               "cmdadd", "cmdnext", "cmdprevious", "cmddel", "cmdexit"});

    using formkit::on_change;
    using formkit::on_click;
    // Dimensions go through dimension_changed, which waits until all three are filled; the counts
    // and bar lengths recompute at each change. The results Combo6, txt1 and txt2 get no handler
    // here, so writing them from recompute does not start it again.
    for (const char* dim : {"Combo1", "Combo2", "Combo3"}) on_change(combo(dim), [this] { dimension_changed(); });
    for (const char* in : {"Combo4", "Combo5", "Combo7", "Combo9"}) on_change(combo(in), [this] { recompute(); });
    on_click(combo("Combo8"), [this] { recompute(); });
    on_click(combo("Combo10"), [this] { recompute(); });
    for (const char* o : {"opt(0)", "opt(1)", "opt(2)"}) on_click(button(o), [this] { option_clicked(true); });
    for (const char* o : {"opt1(3)", "opt1(4)", "opt1(5)"}) on_click(button(o), [this] { option_clicked(false); });
    on_click(button("Command1"), [this] { recompute(); });
    on_click(button("cmdadd"), [this] { add(); });
    on_click(button("cmdnext"), [this] { next(); });
    on_click(button("cmdprevious"), [this] { previous(); });
    on_click(button("cmddel"), [this] { remove(); });
    on_click(button("cmdexit"), [this] { exit(); });

    // Comes after the handlers are connected, so filling in the first record can already set off
    // recalculations; SHOWDATA's writing order makes the stored results win.
    load();
    formkit::focus(combo("Combo1"));
}

SlabForm::~SlabForm() = default;

// ---- The calculation ----

slabcalc::SlabBarCalculation SlabForm::read_inputs() const {
    using formkit::leading;
    // Takes the boxes as they stand. The bar lengths are inputs here as well, so a length typed by
    // hand, written by updatelabel or by a SpanDialog counts alike.
    slabcalc::SlabBarCalculation c;
    c.length = leading(combo("Combo1"));
    c.width = leading(combo("Combo2"));
    c.thickness = leading(combo("Combo3"));
    c.bed_count = leading(combo("Combo7"));
    // The list holds millimetres and the calculation takes centimetres: "16" becomes 1.6.
    c.bed_diameter_cm = leading(combo("Combo8")) / 10;
    c.cover_count = leading(combo("Combo9"));
    c.cover_diameter_cm = leading(combo("Combo10")) / 10;
    c.bed_bar_length = leading(combo("Combo4"));
    c.cover_bar_length = leading(combo("Combo5"));
    return c;
}

// Works out mass, then volume, then the ratio. The ratio has to be last, as it is taken over the
// volume and depends on txt1 having been written.
void SlabForm::recompute() {
    slabcalc::SlabBarCalculation c = read_inputs();
    // Uses slab_divisor, where updatelabel uses slab_quick_divisor, so the two can show different
    // masses for the same boxes.
    c.compute_weights(slab_divisor);
    formkit::set_text(combo("Combo6"), shown(c.total_weight));
    c.compute_concrete_volume();
    formkit::set_text(edit("txt1"), shown(c.concrete_volume));
    // The ratio is taken over the volume as shown: none over " 0.00 ".
    if (formkit::strict(edit("txt1")).value_or(0) != 0) {
        // A volume of 0.004 shows as 0.00 and does not get here, which keeps the division away
        // from zero; txt2 then keeps the text it had.
        c.compute_steel_ratio();
        formkit::set_text(edit("txt2"), shown(c.steel_ratio));
    }
}

void SlabForm::dimension_changed() {
    // While the user fills in a new slab, one empty dimension is enough to leave the results
    // alone: 5 and 4 with no thickness computes nothing.
    for (const char* dim : {"Combo1", "Combo2", "Combo3"})
        if (formkit::text(combo(dim)).isEmpty()) return;
    recompute();
}

void SlabForm::option_clicked(bool long_group) {
    // updatelabel acts on both groups, so it may also open the dialog of the group that was not
    // clicked; closing that group's dialogs has to come after it. Example: with opt1(4) checked, a
    // click on opt(1) shows l1_ and l2_, then l2_ is closed and only l1_ is left. The other way
    // round, both would stay open.
    updatelabel();
    if (long_group) {
        l2_.close();
        l22_.close();
    } else {
        l1_.close();
        l11_.close();
    }
}

void SlabForm::updatelabel() {
    slabcalc::SlabBarCalculation c = read_inputs();
    // This quick mass stands only if no bar length changes afterwards; a changed Combo4 or Combo5
    // runs recompute, which replaces it with the slab_divisor figure.
    c.compute_weights(slab_quick_divisor);
    formkit::set_text(combo("Combo6"), shown(c.total_weight));

    // Gives the position of the checked option within its list, so both groups use cases 0 to 2.
    // With none checked it gives -1, which falls to default and leaves that direction's length and
    // dialogs as they are.
    auto selected = [this](const QStringList& names) {
        for (int i = 0; i < names.size(); ++i)
            if (button(names[i])->isChecked()) return i;
        return -1;
    };
    // Writing a bar length recomputes inside the write when its text changes.
    switch (selected({"opt(0)", "opt(1)", "opt(2)"})) {
    // A simply supported slab has no neighbouring span to ask for, so the length follows from the
    // slab's own length and an open dialog of this direction is closed.
    case 0:
        l1_.close();
        l11_.close();
        formkit::set_text(combo("Combo4"), shown(slabcalc::simply_supported_bar_length(c.length)));
        break;
    // Combo4 is not touched here: the dialog writes it on OK. The other dialog is closed first so
    // that at most one is open per direction.
    case 1:
        l11_.close();
        l1_.show();
        break;
    case 2:
        l1_.close();
        l11_.show();
        break;
    default: break;
    }
    switch (selected({"opt1(3)", "opt1(4)", "opt1(5)"})) {
    case 0:
        l2_.close();
        l22_.close();
        formkit::set_text(combo("Combo5"), shown(slabcalc::simply_supported_bar_length(c.width)));
        break;
    case 1:
        l22_.close();
        l2_.show();
        break;
    case 2:
        l2_.close();
        l22_.show();
        break;
    default: break;
    }
}

// ---- The record file ----

slabfile::Record SlabForm::box_texts() const {
    // Keeps the texts as typed, not as numbers, so an unfinished or unusual entry goes to records_
    // unchanged.
    slabfile::Record r;
    for (int i = 0; i < slabfile::field_count; ++i) r[i] = formkit::utf8(formkit::text(w(record_boxes[i])));
    return r;
}

// Box by box in record order: each write that changes a text raises its
// Change, so the outputs, written last, end as stored.
void SlabForm::SHOWDATA() {
    const slabfile::Record& r = records_.shown();
    // Writing Combo4, field 7 counted from 0, can set off recompute, which overwrites Combo6, txt1
    // and txt2; these are fields 9 to 11, so the loop then writes the stored texts over the
    // computed ones. Reordering record_boxes would break this as well as the match with the
    // record's fields.
    for (int i = 0; i < slabfile::field_count; ++i)
        formkit::set_text(w(record_boxes[i]), QString::fromStdString(r[i]));
}

void SlabForm::report(const slabfile::Status& s, const QString& consequence, bool deleting) {
    QString prompt = failure_text(s, deleting);
    if (!consequence.isEmpty()) prompt += "\n" + consequence;
    formkit::warn(this, prompt, file_title);
}

void SlabForm::load() {
    const slabfile::Status s = records_.load();
    SHOWDATA();
    if (!s) report(s, cannot_save);
    // Said once; Add, Delete and the write-back say it again when used.
    QStringList notes;
    // A read-only file and a kept all.tmp can occur together; both notes are gathered into a
    // single message. This is separate from a failed load, which is reported first.
    if (records_.read_only()) notes << read_only_text(records_.read_only_error()) + "\n" + changes_not_saved;
    if (records_.temp_kept()) notes << (records_.temp_unusable() ? temp_unusable_text : temp_kept_text);
    if (!notes.isEmpty()) formkit::warn(this, notes.join("\n"), file_title);
}

void SlabForm::add() {
    // records_ gets the current texts so that it can save the slab being left before it adds a new
    // one; o.saved tells afterwards how far it got.
    const slabfile::Outcome o = records_.add(box_texts());
    // Without a move the boxes are left alone, so what the user typed survives a failed save and
    // can be tried again.
    if (o.moved) SHOWDATA();
    if (!o.status) report(o.status, o.saved ? saved_not_added : not_saved);
    formkit::focus(combo("Combo1"));
}

void SlabForm::next() {
    if (records_.at_last()) {
        formkit::beep();
        formkit::warn(this, end_of_file(), "  ");
    } else {
        const slabfile::Outcome o = records_.next(box_texts());
        if (o.moved) SHOWDATA();
        // A read failure concerns the record being fetched, so the message says this slab is still
        // shown; any other failure is told as this slab not being saved.
        if (!o.status) report(o.status, o.status.failure == slabfile::Failure::Read ? still_shown : not_saved);
    }
    formkit::focus(combo("Combo1"));
}

// Mirror of next, with at_first as its limit; a change to one usually belongs in both.
void SlabForm::previous() {
    if (records_.at_first()) {
        formkit::beep();
        formkit::warn(this, beginning_of_file(), "    ");
    } else {
        const slabfile::Outcome o = records_.previous(box_texts());
        if (o.moved) SHOWDATA();
        if (!o.status) report(o.status, o.status.failure == slabfile::Failure::Read ? still_shown : not_saved);
    }
    formkit::focus(combo("Combo1"));
}

void SlabForm::remove() {
    if (!formkit::ask_yes_no(this, "  هل تريد حذف بيانات هذة البلاطة فعلاً  ", " تاكيد الحذف  ")) {
        formkit::focus(combo("Combo1"));
        return;
    }
    // Does not pass box_texts, so edits to the deleted slab are dropped. On failure, moved tells
    // two cases apart: set, the deletion went through and reading on failed, so the message speaks
    // of all.rnf; not set, the deletion itself failed and the wording for all.tmp applies.
    const slabfile::Outcome o = records_.remove();
    if (o.moved) SHOWDATA();
    // Deleted, but what follows could not be read: the file is closed so
    // that record is never written over.
    if (!o.status) report(o.status, o.moved ? deleted_unread + "\n" + cannot_save : not_deleted, !o.moved);
    formkit::focus(combo("Combo1"));
}

void SlabForm::exit() {
    // Inside an MDI area the form sits in a subwindow, which has to be closed with it or an empty
    // frame would stay behind. Either way the saving is done in closeEvent.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void SlabForm::closeEvent(QCloseEvent* e) {
    // A widget can get more than one close event. The flag lets the saving run once, so a second
    // event does not write to records already closed or repeat the warning.
    if (!closed_) {
        closed_ = true;
        // The dialogs go first, as they write into this form's boxes, which are about to be read
        // for the last time.
        l1_.close();
        l11_.close();
        l2_.close();
        l22_.close();
        // The write-back needs the file still open, so it comes before close. A failure is told
        // but does not keep the form open: the event is accepted in either case.
        if (const slabfile::Status s = records_.write_back(box_texts()); !s) report(s, not_saved);
        records_.close();
    }
    e->accept();
}

}  // namespace vardel
