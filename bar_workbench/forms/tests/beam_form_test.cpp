// The beam form driven as a user drives it: typing into its boxes, choosing
// diameters, clicking its options, its span dialogs and its help link.
#include "beam_form.h"
#include "events.h"
#include "form.h"
#include "formtest.h"
#include "steel_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <memory>

using formtest::text;

namespace {

struct Entry { const char* box; const char* text; };

// The worked beam: L 5, W 0.25, H 0.6, B1 = B2 = 0.3; 4 straight and 2
// bent-up bars of 16, 2 top bars of 12, 7 stirrups per metre of 8.
const Entry worked_beam[] = {
    {"Combo1", "5"},    {"Combo2", "0.25"}, {"Combo3", "0.6"}, {"Combo13", "0.3"}, {"Combo14", "0.3"},
    {"Combo4", "4"},    {"Combo5", "16"},   {"Combo7", "2"},   {"Combo8", "16"},   {"Combo9", "2"},
    {"Combo10", "12"},  {"Combo16", "7"},   {"Combo15", "8"},
};

const Entry worked_results[] = {
    {"Combo6", " 5.88 "},   {"Combo11", " 6.10 "}, {"Combo17", " 1.75 "}, {"Combo18", " 67.65 "},
    {"Combo19", " 24.47 "}, {"Combo12", "92.12"},  {"txt1", " 0.75 "},    {"txt2", " 122.82 "},
};

const char* const result_boxes[] = {"Combo6", "Combo11", "Combo17", "Combo18", "Combo19", "Combo12", "txt1", "txt2"};

}  // namespace

class BeamFormTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<vardel::BeamForm> form;

    QWidget* box(const char* name) { return formtest::find(name, form.get()); }
    void type(const char* name, const QString& t) { formtest::type(box(name), t); }
    void retype(const char* name, const QString& t) { formtest::retype(box(name), t); }
    QString shown(const char* name) { return text(box(name)); }
    void fill(const Entry* first, const Entry* last) {
        for (const Entry* e = first; e != last; ++e) retype(e->box, e->text);
    }
    void fill_worked_beam() { fill(std::begin(worked_beam), std::end(worked_beam)); }
    void expect(const Entry* first, const Entry* last) {
        for (const Entry* e = first; e != last; ++e) QCOMPARE(shown(e->box), QString(e->text));
    }
    // A dialog of the beam form, or nullptr once it is unloaded.
    QWidget* dialog(const char* name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* d = form->findChild<QWidget*>(name);
        return d && d->isVisible() ? d : nullptr;
    }
    QWidget* in(QWidget* dlg, const char* name) { return formtest::find(name, dlg); }

    static void expect_no_clipped_caption(QWidget* root) {
        QVERIFY(root);
        for (QLabel* l : root->findChildren<QLabel*>()) {
            const QSize need = l->wordWrap() ? QSize(l->width(), l->heightForWidth(l->width())) : l->sizeHint();
            QVERIFY2(need.width() <= l->width() && need.height() <= l->height(),
                     qPrintable(QString("%1: needs %2 x %3, has %4 x %5")
                                    .arg(l->text()).arg(need.width()).arg(need.height()).arg(l->width()).arg(l->height())));
            QVERIFY2(root->rect().contains(l->mapTo(root, l->rect().bottomRight())), qPrintable(l->text()));
        }
        for (QPushButton* b : root->findChildren<QPushButton*>())
            QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(), qPrintable(b->text()));
    }

private slots:
    void initTestCase() { formtest::prepare(); }

    void init() {
        form = std::make_unique<vardel::BeamForm>();
        formtest::activate(form.get());
    }
    void cleanup() { form.reset(); }

    void startsWithOnlyTheDiametersFilled() {
        for (const char* d : {"Combo5", "Combo8", "Combo10", "Combo15"}) {
            QCOMPARE(shown(d), QString("10"));
            auto* c = formtest::find<QComboBox>(d, form.get());
            QVERIFY(c->isEditable());
            QStringList items;
            for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
            QCOMPARE(items, QStringList({"8", "10", "12", "16", "19", "22", "25", "28", "32", "38"}));
        }
        for (const char* b : {"Combo1", "Combo2", "Combo3", "Combo13", "Combo14", "Combo4", "Combo7", "Combo9",
                              "Combo16"})
            QCOMPARE(shown(b), QString());
        for (const char* b : result_boxes) QCOMPARE(shown(b), QString());
        for (auto* o : form->group("opt")->buttons()) QVERIFY(!o->isChecked());
        QVERIFY(box("Combo1")->hasFocus());
    }

    void tabOrderFromTheLengthBox() {
        const QStringList order = {"Combo1", "Combo2", "Combo3", "Combo13", "Combo14", "opt(0)", "opt(1)",
                                   "opt(2)", "Combo4", "Combo5", "Combo7", "Combo8", "Combo9", "Combo10",
                                   "Combo16", "Combo15", "Combo6", "Combo11", "Combo12", "txt1", "txt2",
                                   "cmd1", "cmd2", "Combo17", "Combo18", "Combo19", "cmdexit", "cmddel",
                                   "cmdprevious", "cmdnext", "cmdadd"};
        QStringList chain;
        QWidget* at = box("Combo1");
        do {
            if (order.contains(at->objectName()) && !chain.contains(at->objectName())) chain << at->objectName();
            at = at->nextInFocusChain();
        } while (at != box("Combo1"));
        QCOMPARE(chain, order);
        // The keyboard follows it (the option group is one stop, as option groups are).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(box("Combo2")->hasFocus());
    }

    void captionsFontsAndPlaces() {
        QCOMPARE(form->windowTitle(), QString("الكمـــــــرات"));
        // Frames and the command buttons stand where they were drawn (twips).
        const struct { const char* name; int x, y, w, h; } places[] = {
            {"Frame2", 120, 0, 3135, 2535},     {"Frame1", 3360, 0, 3855, 2535},
            {"Frame4", 7320, 0, 3495, 2535},    {"Frame3", 120, 2520, 10695, 2655},
            {"Frame6", 120, 5160, 3255, 1935},  {"Frame7", 3480, 5160, 3615, 1935},
            {"Frame5", 7200, 5160, 3615, 1935}, {"cmdadd", 10920, 600, 855, 375},
            {"cmdnext", 10920, 1320, 855, 375}, {"cmdprevious", 10920, 2040, 855, 375},
            {"cmddel", 10920, 2760, 855, 375},  {"cmdexit", 10920, 3480, 855, 375},
            {"cmd2", 120, 7680, 1215, 495},     {"cmd1", 240, 7680, 1215, 495},
        };
        for (const auto& p : places)
            QCOMPARE(box(p.name)->geometry(),
                     QRect(formkit::px(p.x), formkit::px(p.y), formkit::px(p.w), formkit::px(p.h)));

        const struct { const char* name; const char* caption; } captions[] = {
            {"opt(0)", "كمرة بسيطة الارتكاز"}, {"opt(1)", "كمرة مستمرة من ناحية واحدة"},
            {"opt(2)", "كمرة مستمرة من كلا الجانبين"}, {"cmdadd", "اضافة"}, {"cmdnext", "التالى"},
            {"cmdprevious", "السابق"}, {"cmddel", "حذف"}, {"cmdexit", "خروج"}, {"cmd1", "Command1"},
            {"cmd2", "Command1"}, {"Label2", "مساعده"},
        };
        for (const auto& c : captions) QCOMPARE(shown(c.name), QString(c.caption));

        // Each box has its label on its right, in the same frame, at its height.
        const struct { const char* box; const char* label; } labelled[] = {
            {"Combo1", " الطول   ( بالمتر )  = "},            {"Combo2", " العرض ( بالمتر )  = "},
            {"Combo3", " الارتفاع ( بالمتر )  = "},          {"Combo13", "  بعد الركيزة الاولى ( B1)(بالمتر)= "},
            {"Combo14", "  بعد الركيزة الثانية ( B2)(بالمتر)="}, {"Combo4", " عدد الاسياخ = "},
            {"Combo5", " قطر السيخ  = "},                     {"Combo7", " عدد الاسياخ = "},
            {"Combo8", " قطر السيخ  = "},                     {"Combo9", " عدد الاسياخ = "},
            {"Combo10", " قطر السيخ  = "},                    {"Combo16", " عدد الاسياخ = "},
            {"Combo15", " قطر السيخ  = "},                    {"Combo6", " طول السيخ العدل ( بالمتر ) = "},
            {"Combo11", " طول السيخ المكسح( بالمتر )= "},     {"Combo17", " طول سيخ الكانات ( بالمتر ) = "},
            {"Combo18", "  وزن حديد التسليح (بالكجم) ="},     {"Combo19", "  وزن حديد الكانات (بالكجم) ="},
            {"Combo12", "  وزن الحديد الكلى (بالكجم) ="},     {"txt1", "  مكعب خرسانة الكمرة   = "},
            {"txt2", " نسبة الحديد فى الكمرة = "},
        };
        for (const auto& l : labelled) {
            QWidget* b = box(l.box);
            QLabel* beside = nullptr;
            for (QLabel* c : b->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                const QRect g = c->geometry();
                if (g.left() >= b->geometry().right() && g.top() < b->geometry().bottom() &&
                    g.bottom() > b->geometry().top() && (!beside || g.left() < beside->geometry().left()))
                    beside = c;
            }
            QVERIFY2(beside, l.box);
            QCOMPARE(beside->text(), QString(l.label));
        }
        // Headings: the frames' own and the four bar groups', over the groups' boxes.
        QStringList headings;
        for (QLabel* c : form->findChildren<QLabel*>())
            if (c->alignment() & Qt::AlignHCenter) headings << c->text();
        for (const char* h : {" أبعاد الكمرة", "  استمرارية الكمرة", " أبعاد الركيزة الحامله للكمرة",
                              "   تسليح الكمرة  ", " تسليح عدل ", "  تسليح مكسح ", "  تسليح علوى", " الكانات"})
            QVERIFY2(headings.contains(h), h);

        // Fonts: Times New Roman bold; the help link Tahoma, underlined.
        const struct { const char* name; double points; } fonts[] = {
            {"Combo1", 12}, {"Combo13", 12}, {"Combo6", 12}, {"txt2", 12}, {"Combo5", 11.25}, {"Combo15", 11.25},
            {"opt(1)", 11.25}, {"Label2", 8.25},
        };
        for (const auto& f : fonts) {
            QCOMPARE(box(f.name)->font().pointSizeF(), f.points);
            QVERIFY(box(f.name)->font().bold());
        }
        QCOMPARE(box("Label2")->font().family(), QString("Tahoma"));
        QVERIFY(box("Label2")->font().underline());
        QCOMPARE(box("Combo1")->font().family(), QString("Times New Roman"));
        QCOMPARE(box("Label2")->cursor().shape(), Qt::WhatsThisCursor);
        QCOMPARE(box("Label2")->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    }

    // The width a line edit shows its text in, past its frame and margins.
    static int room(QLineEdit* e) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        return e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - 4;
    }
    QLineEdit* edit_of(const char* name) {
        auto* e = qobject_cast<QLineEdit*>(box(name));
        return e ? e : formtest::find<QComboBox>(name, form.get())->lineEdit();
    }

    // Realistic members show every result whole: a 12 m beam with twenty
    // 32 mm bars weighs four digits, a 100 m one five. Each label keeps its
    // right edge, beside its box.
    void resultBoxesShowWholeMasses() {
        const char* lower[][3] = {{"Combo6", "Label1(21)", "Frame5"}, {"Combo11", "Label1(22)", "Frame5"},
                                  {"Combo17", "Label1(23)", "Frame5"}, {"Combo18", "Label1(24)", "Frame7"},
                                  {"Combo19", "Label1(25)", "Frame7"}, {"Combo12", "Label1(26)", "Frame7"},
                                  {"txt1", "Label1(27)", "Frame6"},    {"txt2", "Label1(28)", "Frame6"}};
        for (const auto& [name, caption, frame] : lower) {
            QLineEdit* e = edit_of(name);
            QVERIFY2(e->fontMetrics().horizontalAdvance(" 99999.99 ") <= room(e), name);
            QWidget* l = box(caption);
            QCOMPARE(l->x() + l->width(), box(frame)->width() - 1);
            QVERIFY2(l->x() > box(name)->x() + box(name)->width(), caption);
        }
        const Entry four_digits[] = {{"Combo1", "12"}, {"Combo2", "0.3"}, {"Combo3", "0.7"}, {"Combo4", "10"},
                                     {"Combo5", "32"}, {"Combo7", "10"},  {"Combo8", "32"}};
        fill(std::begin(four_digits), std::end(four_digits));
        formtest::click(box("opt(0)"));
        QCOMPARE(shown("Combo18"), QString(" 1627.31 "));
        retype("Combo1", "100");
        formtest::click(box("opt(0)"));  // the bar lengths again
        QCOMPARE(shown("Combo18"), QString(" 13439.02 "));
        for (const auto& [name, caption, frame] : lower) {
            QLineEdit* e = edit_of(name);
            QVERIFY2(e->fontMetrics().horizontalAdvance(e->text()) <= room(e), qPrintable(e->text()));
        }
    }

    void noCaptionIsClipped() {
        expect_no_clipped_caption(form.get());
        formtest::click(box("opt(1)"));
        expect_no_clipped_caption(dialog("Lb1"));
        formtest::click(box("opt(2)"));
        expect_no_clipped_caption(dialog("Lb11"));
        formtest::click(box("Label2"));
        expect_no_clipped_caption(dialog("help"));
        // The result boxes show the widest results they are likely to get.
        for (const char* b : {"Combo6", "Combo18", "Combo12", "txt2"}) {
            auto* e = qobject_cast<QLineEdit*>(box(b));
            if (!e) e = formtest::find<QComboBox>(b, form.get())->lineEdit();
            QVERIFY2(e->fontMetrics().horizontalAdvance(" 999.99 ") + 4 <= e->width(), b);
        }
    }

    void workedBeamTypedThenSimplySupported() {
        fill_worked_beam();
        formtest::click(box("opt(0)"));
        expect(std::begin(worked_results), std::end(worked_results));
        // Buttons recompute to the same texts.
        formtest::click(box("cmd1"));
        formtest::click(box("cmd2"));
        expect(std::begin(worked_results), std::end(worked_results));
    }

    // The worked beam typed in Arabic-Indic digits, diameters too, with the
    // Arabic decimal separator: the same results, the boxes as typed.
    void arabicDigitsReadAsLatinOnes() {
        for (const Entry* e = std::begin(worked_beam); e != std::end(worked_beam); ++e) {
            QString typed;
            for (QChar c : QString(e->text))
                typed += c.isDigit() ? QChar(0x0660 + c.digitValue()) : c == '.' ? QChar(0x066B) : c;
            retype(e->box, typed);
        }
        QCOMPARE(shown("Combo2"), QString("٠٫٢٥"));
        formtest::click(box("opt(0)"));
        expect(std::begin(worked_results), std::end(worked_results));
    }

    void dimensionsComputeOnlyWhenAllThreeAreFilled() {
        type("Combo13", "0.3");  // writes the bar lengths and weighs them
        QCOMPARE(shown("Combo6"), QString(" 0.32 "));
        retype("Combo18", "x");
        type("Combo1", "5");
        type("Combo2", "0.25");
        QCOMPARE(shown("Combo18"), QString("x"));
        type("Combo3", "0");
        QCOMPARE(shown("Combo18"), QString(" 0.00 "));
        QCOMPARE(shown("txt1"), QString(" 0.00 "));
        type("Combo3", ".6");
        QCOMPARE(shown("txt1"), QString(" 0.75 "));
        QCOMPARE(shown("Combo17"), QString(" 1.75 "));
        // Dimensions never rewrite the bar lengths.
        QCOMPARE(shown("Combo6"), QString(" 0.32 "));
        // Emptying one of them computes nothing.
        formtest::clear(box("Combo2"));
        QCOMPARE(shown("txt1"), QString(" 0.75 "));
    }

    void withoutWidthBothBarLengthsAreAlike() {
        type("Combo1", "5");
        type("Combo13", "0.3");
        type("Combo14", "0.3");
        QCOMPARE(shown("Combo6"), QString(" 5.88 "));
        QCOMPARE(shown("Combo11"), QString(" 5.88 "));
    }

    void ratioIsKeptOverAVolumeThatShowsAsZero() {
        // Never a volume: the ratio shows zero.
        type("Combo1", "5");
        type("Combo2", "0.25");
        type("Combo4", "4");
        QCOMPARE(shown("txt1"), QString(" 0.00 "));
        QCOMPARE(shown("txt2"), QString(" 0.00 "));

        fill_worked_beam();
        formtest::click(box("opt(0)"));
        QCOMPARE(shown("txt2"), QString(" 122.82 "));
        formtest::clear(box("Combo3"));  // an empty dimension computes nothing ...
        QCOMPARE(shown("txt1"), QString(" 0.75 "));
        retype("Combo4", "5");           // ... the next input does, over no volume
        QCOMPARE(shown("txt1"), QString(" 0.00 "));
        QCOMPARE(shown("Combo18"), QString(" 77.04 "));
        QCOMPARE(shown("txt2"), QString(" 122.82 "));
        type("Combo3", "0.004");          // 0.005 m3 shows as 0.01: a ratio again
        QCOMPARE(shown("txt1"), QString(" 0.01 "));
        QCOMPARE(shown("txt2"), QString(" 16968.95 "));
    }

    void diametersOutsideTheListAndLetters() {
        fill_worked_beam();
        formtest::click(box("opt(0)"));
        const struct { const char* box; const char* typed; const char* main_mass; const char* total; } rows[] = {
            {"Combo5", "14", " 58.84 ", "83.31"},  // weighed by the same rule
            {"Combo5", "ab", " 30.06 ", "54.53"},  // letters: the straight bars weigh nothing
            {"Combo10", "12mm", " 30.06 ", "54.53"},
            {"Combo15", "x8", " 30.06 ", "30.06"},
        };
        for (const auto& r : rows) {
            retype(r.box, r.typed);
            QCOMPARE(shown("Combo18"), QString(r.main_mass));
            QCOMPARE(shown("Combo12"), QString(r.total));
        }
        // Choosing from the list counts as well.
        formtest::choose(formtest::find<QComboBox>("Combo5", form.get()), "16");
        formtest::choose(formtest::find<QComboBox>("Combo15", form.get()), "8");
        expect(std::begin(worked_results), std::end(worked_results));
    }

    // Which computation each box's change runs. Each row starts from the
    // worked beam with an overtyped straight length of 6 (total 93.10), so a
    // bar-length run shows in Combo6 and a weight run in the total.
    void eachBoxRunsItsOwnComputation() {
        const struct { const char *box, *typed, *shows, *straight, *total; } rows[] = {
            // dimensions weigh again but keep the bar lengths
            {"Combo1", "6", "6", "6", "97.99"},      {"Combo2", "0.3", "0.3", "6", "94.50"},
            {"Combo3", "0.5", "0.5", "6", "90.30"},
            // supports write the simply supported lengths, which are weighed
            {"Combo13", "0.5", "0.5", " 6.09 ", "94.51"}, {"Combo14", "0.5", "0.5", " 6.09 ", "94.51"},
            // counts, diameters and the bent-up length weigh again
            {"Combo4", "5", "5", "6", "102.69"},     {"Combo7", "3", "3", "6", "102.85"},
            {"Combo9", "3", "3", "6", "98.49"},      {"Combo16", "8", "8", "6", "96.59"},
            {"Combo5", "12", "12", "6", "76.32"},    {"Combo8", "12", "12", "6", "84.57"},
            {"Combo10", "16", "16", "6", "101.49"},  {"Combo15", "10", "10", "6", "106.86"},
            {"Combo11", "7", "7", "6", "95.97"},
            // the total falls back; the other results wait for the next computation
            {"Combo12", "1", "93.10", "6", "93.10"}, {"Combo17", "1", "1", "6", "93.10"},
            {"Combo18", "1", "1", "6", "93.10"},     {"Combo19", "1", "1", "6", "93.10"},
            {"txt1", "1", "1", "6", "93.10"},        {"txt2", "1", "1", "6", "93.10"},
        };
        for (const auto& r : rows) {
            form = std::make_unique<vardel::BeamForm>();
            formtest::activate(form.get());
            fill_worked_beam();
            formtest::click(box("opt(0)"));
            retype("Combo6", "6");
            QCOMPARE(shown("Combo12"), QString("93.10"));
            retype(r.box, r.typed);
            QVERIFY2(shown(r.box) == r.shows, r.box);
            QVERIFY2(shown("Combo6") == r.straight, r.box);
            QVERIFY2(shown("Combo12") == r.total, r.box);
        }
    }

    // Choosing a diameter from the list weighs again even when the text
    // stays; Return on a typed diameter is typing, not a choice.
    void aChoiceFromTheDiameterListWeighsAgain() {
        fill_worked_beam();
        formtest::click(box("opt(0)"));
        for (const char* d : {"Combo5", "Combo8", "Combo10", "Combo15"}) {
            retype("Combo18", "x");
            auto* list = formtest::find<QComboBox>(d, form.get());
            formtest::choose(list, list->currentText());
            QVERIFY2(shown("Combo18") == " 67.65 ", d);

            retype("Combo18", "x");
            formkit::focus(list);
            QTest::keyClick(list, Qt::Key_Return);
            QVERIFY2(shown("Combo18") == "x", d);
        }
    }

    void overtypedResults() {
        fill_worked_beam();
        formtest::click(box("opt(0)"));
        // A typed bar length is weighed as typed ...
        retype("Combo6", "6");
        QCOMPARE(shown("Combo18"), QString(" 68.63 "));
        // ... until B1 or B2 writes the simply supported lengths again.
        retype("Combo14", "0.3");
        QCOMPARE(shown("Combo6"), QString(" 5.88 "));
        QCOMPARE(shown("Combo18"), QString(" 67.65 "));
        // The total falls back to the computed one at once, keystroke by keystroke.
        type("Combo12", "7");
        QCOMPARE(shown("Combo12"), QString("92.12"));
        formtest::clear(box("Combo12"));
        QCOMPARE(shown("Combo12"), QString("92.12"));
        // Result boxes without handlers wait for the next computation.
        retype("txt1", "9");
        retype("Combo18", "1");
        QCOMPARE(shown("txt2"), QString(" 122.82 "));
        formtest::click(box("cmd2"));
        expect(std::begin(worked_results), std::end(worked_results));
    }

    void cmd2LiesOverCmd1() {
        QWidget* cmd1 = box("cmd1");
        const QPoint overlap = cmd1->geometry().center();
        QCOMPARE(form->childAt(overlap), box("cmd2"));
        // The visible part of cmd1 computes the bar lengths only.
        type("Combo13", "0.3");
        formtest::clear(box("Combo6"));
        QCOMPARE(shown("Combo6"), QString());
        QTest::mouseClick(cmd1, Qt::LeftButton, {}, QPoint(cmd1->width() - 4, cmd1->height() / 2));
        QCOMPARE(shown("Combo6"), QString(" 0.32 "));
    }

    void oneAdjacentSpan() {
        fill_worked_beam();
        formtest::click(box("opt(1)"));
        QWidget* lb1 = dialog("Lb1");
        QVERIFY(lb1);
        QCOMPARE(lb1->windowTitle(), QString("طول البحر المجاور للكمرة"));
        QCOMPARE(text(in(lb1, "Label1")), QString("  طول البحر المجاور = "));
        QCOMPARE(text(in(lb1, "cmd1")), QString("OK"));
        QCOMPARE(text(in(lb1, "Combo1")), QString());
        QCOMPARE(lb1->focusWidget(), in(lb1, "Combo1"));
        retype("Combo6", "1");
        retype("Combo11", "2");

        // Not a number as a whole: nothing is written, the text is selected.
        for (const char* bad : {"4m", "abc", "1,5"}) {
            formtest::retype(in(lb1, "Combo1"), bad);
            formtest::click(in(lb1, "cmd1"));
            QCOMPARE(dialog("Lb1"), lb1);
            QCOMPARE(shown("Combo6"), QString("1"));
            QCOMPARE(shown("Combo11"), QString("2"));
            auto* edit = formtest::find<QComboBox>("Combo1", lb1)->lineEdit();
            QCOMPARE(edit->selectedText(), QString(bad));
        }
        formtest::retype(in(lb1, "Combo1"), " 4 ");
        formtest::click(in(lb1, "cmd1"));
        QVERIFY(!dialog("Lb1"));
        QCOMPARE(shown("Combo6"), QString(" 5.88 "));
        QCOMPARE(shown("Combo11"), QString(" 7.10 "));
        QCOMPARE(shown("Combo18"), QString(" 70.84 "));  // the masses follow the written lengths
        QCOMPARE(shown("txt2"), QString(" 127.08 "));

        // The same lengths written again change no text and so recompute nothing.
        retype("Combo18", "x");
        formtest::click(box("opt(1)"));
        formtest::type(in(dialog("Lb1"), "Combo1"), "4");
        formtest::click(in(dialog("Lb1"), "cmd1"));
        QCOMPARE(shown("Combo18"), QString("x"));
        // A changed support puts the simply supported lengths back.
        retype("Combo14", "0.3");
        QCOMPARE(shown("Combo11"), QString(" 6.10 "));
        QCOMPARE(shown("Combo18"), QString(" 67.65 "));

        // Shown again it starts empty; an empty box writes nothing and closes.
        retype("Combo11", "1");
        formtest::click(box("opt(1)"));
        lb1 = dialog("Lb1");
        QVERIFY(lb1);
        QCOMPARE(text(in(lb1, "Combo1")), QString());
        formtest::click(in(lb1, "cmd1"));
        QVERIFY(!dialog("Lb1"));
        QCOMPARE(shown("Combo11"), QString("1"));
    }

    void twoAdjacentSpans() {
        fill_worked_beam();
        formtest::click(box("opt(2)"));
        QWidget* lb11 = dialog("Lb11");
        QVERIFY(lb11);
        QCOMPARE(lb11->windowTitle(), QString("طول البحر المجاور للكمرة"));
        QCOMPARE(text(in(lb11, "Label1")), QString("   طول البحر المجاور الاول = "));
        QCOMPARE(text(in(lb11, "Label2")), QString("  طول البحر المجاور الثاني  ="));
        QCOMPARE(lb11->palette().color(QPalette::Window), formkit::sys_color(4));
        QCOMPARE(in(lb11, "Label1")->palette().color(QPalette::WindowText), formkit::sys_color(6));
        formtest::type(in(lb11, "Combo1"), "4");
        formtest::type(in(lb11, "Combo2"), "6");
        formtest::click(in(lb11, "cmd1"));
        QVERIFY(!dialog("Lb11"));
        QCOMPARE(shown("Combo11"), QString(" 8.85 "));
        QCOMPARE(shown("Combo6"), QString(" 5.88 "));  // left as it was
        QCOMPARE(shown("Combo18"), QString(" 76.44 "));

        // A straight length never computed stays empty and weighs nothing.
        formtest::clear(box("Combo6"));
        formtest::click(box("opt(2)"));
        formtest::click(in(dialog("Lb11"), "cmd1"));
        QCOMPARE(shown("Combo11"), QString(" 6.35 "));
        QCOMPARE(shown("Combo6"), QString());
        QCOMPARE(shown("Combo18"), QString(" 20.29 "));
    }

    // The two span dialogs read Arabic digits, and their OK takes Return.
    void spanDialogsTakeArabicDigitsAndReturn() {
        fill_worked_beam();
        formtest::click(box("opt(1)"));
        QWidget* lb1 = dialog("Lb1");
        formtest::type(in(lb1, "Combo1"), " ٤ ");
        in(lb1, "cmd1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(in(lb1, "cmd1"), Qt::Key_Return);
        QVERIFY(!dialog("Lb1"));
        QCOMPARE(shown("Combo11"), QString(" 7.10 "));

        formtest::click(box("opt(2)"));
        QWidget* lb11 = dialog("Lb11");
        formtest::type(in(lb11, "Combo1"), "٤");
        formtest::type(in(lb11, "Combo2"), "۶");
        QTest::keyClick(in(lb11, "Combo2"), Qt::Key_Return);  // in a box: nothing
        QCOMPARE(dialog("Lb11"), lb11);
        in(lb11, "cmd1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(in(lb11, "cmd1"), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!dialog("Lb11"));
        QCOMPARE(shown("Combo11"), QString(" 8.85 "));
    }

    void oneSpanDialogOpenAtATime() {
        formtest::click(box("opt(1)"));
        QWidget* lb1 = dialog("Lb1");
        formtest::type(in(lb1, "Combo1"), "4");
        formtest::click(box("opt(1)"));  // the same window, with its text
        QCOMPARE(dialog("Lb1"), lb1);
        QCOMPARE(text(in(lb1, "Combo1")), QString("4"));
        formtest::click(box("opt(0)"));  // simply supported leaves it open
        QCOMPARE(dialog("Lb1"), lb1);
        // OK reads the beam form as it is now: the span was changed meanwhile.
        type("Combo1", "6");
        formtest::click(in(lb1, "cmd1"));
        QCOMPARE(shown("Combo6"), QString(" 6.30 "));
        QCOMPARE(shown("Combo11"), QString(" 7.30 "));
        formtest::click(box("opt(1)"));
        formtest::click(box("opt(2)"));
        QVERIFY(!dialog("Lb1"));
        QVERIFY(dialog("Lb11"));
        formtest::click(box("opt(1)"));
        QVERIFY(!dialog("Lb11"));
        QVERIFY(dialog("Lb1"));
        formtest::type(in(dialog("Lb1"), "Combo1"), "9");
        dialog("Lb1")->close();  // its close box writes nothing
        QVERIFY(!dialog("Lb1"));
        QCOMPARE(shown("Combo11"), QString(" 7.30 "));
    }

    void dialogWindows() {
        const QPoint screen_centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        auto check = [&](QWidget* w, int width, int height) {
            QVERIFY(w);
            QVERIFY(w->isWindow());
            QCOMPARE(w->parentWidget(), form.get());  // they go with the form
            const Qt::WindowFlags f = w->windowFlags();
            QCOMPARE(f & Qt::WindowType_Mask, Qt::Dialog);
            QVERIFY(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QVERIFY(!w->isModal());
            QCOMPARE(w->size(), QSize(formkit::px(width), formkit::px(height)));
            QCOMPARE(w->minimumSize(), w->maximumSize());
            QVERIFY((w->frameGeometry().center() - screen_centre).manhattanLength() <= 2);
            QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        };
        formtest::click(box("opt(1)"));
        check(dialog("Lb1"), 4305, 2430);
        formtest::click(box("opt(2)"));
        check(dialog("Lb11"), 4305, 2430);
        formtest::click(box("Label2"));
        check(dialog("help"), 6705, 3600);
        // Unloading the form takes its windows with it.
        form.reset();
        QVERIFY(!formtest::try_find("help"));
        QVERIFY(!formtest::try_find("Lb11"));
    }

    void oneHelpWindow() {
        formtest::click(box("Label2"));
        QWidget* help = dialog("help");
        QVERIFY(help);
        formtest::click(box("Label2"));
        QCOMPARE(form->findChildren<QWidget*>("help").size(), 1);
        QCOMPARE(help->windowTitle(), QString("مساعدة "));
        QCOMPARE(text(in(help, "Command1")), QString("إنهاء"));
        QCOMPARE(text(in(help, "Label2")), QString("ابعاد الركيزة الحامله للكمرة\n\nهى بعد العمود الحامل للكمرة فى \n"
                                                   "اتجاة بحر الكمرة ( B )\nاما بحر الكمرة فهو البعد بين \n"
                                                   "العمودين ( L )\n"));
        // The letters stand over their dimension lines.
        const struct { const char* label; const char* letter; const char* line; } dims[] = {
            {"Label1(0)", "L", "Line1(0)"}, {"Label1(1)", "B1", "Line1(1)"}, {"Label1(2)", "B2", "Line1(2)"},
        };
        for (const auto& d : dims) {
            QWidget* l = in(help, d.label);
            QWidget* line = in(help, d.line);
            QCOMPARE(text(l), QString(d.letter));
            QVERIFY(l->geometry().bottom() <= line->geometry().center().y());
            QVERIFY(l->geometry().left() >= line->geometry().left() - formkit::px(240));
            QVERIFY(l->geometry().left() < line->geometry().right());
        }
        formtest::click(in(help, "Command1"));
        QVERIFY(!dialog("help"));
        formtest::click(box("Label2"));
        QVERIFY(dialog("help"));
    }

    // The main window's toolbar: beams shows the form maximised, slabs
    // minimises it, and it keeps what it holds in between.
    void toolbarShowsAndMinimisesTheForm() {
        form.reset();
        formtest::InTempDir dir;
        QPointer<vardel::SteelWindow> steel = vardel::start_up();
        formtest::activate(steel);
        auto press = [&](int index) {
            auto* action = steel->findChild<QAction*>(QString("Toolbar1(%1)").arg(index));
            QVERIFY(action);
            formtest::click(steel->findChild<QToolBar*>("Toolbar1")->widgetForAction(action));
        };
        auto beam = [&] { return qobject_cast<vardel::BeamForm*>(steel->beam().form()); };

        press(4);  // slabs before the beam form was ever opened: loaded, minimised, fresh
        QVERIFY(beam());
        QVERIFY(steel->beam().window()->isMinimized());
        QCOMPARE(text(beam()->w("Combo5")), QString("10"));
        QCOMPARE(text(beam()->w("Combo1")), QString());

        press(2);
        QVERIFY(steel->beam().window()->isMaximized());
        QVERIFY(steel->slab().window()->isMinimized());
        QCOMPARE(steel->area()->activeSubWindow(), steel->beam().window());
        QVERIFY(beam()->w("Combo1")->hasFocus());
        for (const char* d : {"Combo5", "Combo8", "Combo10", "Combo15"}) QCOMPARE(text(beam()->w(d)), QString("10"));
        for (const char* b : result_boxes) QCOMPARE(text(beam()->w(b)), QString());

        for (const Entry& e : worked_beam) formtest::retype(beam()->w(e.box), e.text);
        formtest::click(beam()->w("opt(0)"));
        formtest::click(beam()->w("opt(1)"));  // a span dialog, left open
        press(4);
        QVERIFY(steel->beam().window()->isMinimized());
        QVERIFY(steel->slab().window()->isMaximized());
        press(2);
        QVERIFY(steel->beam().window()->isMaximized());
        for (const Entry& e : worked_results) QCOMPARE(text(beam()->w(e.box)), QString(e.text));
        QCOMPARE(text(beam()->w("Combo1")), QString("5"));

        // Closing the main window takes the dialog with it.
        QVERIFY(formtest::try_find("Lb1"));
        steel->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!steel);
        QVERIFY(!formtest::try_find("Lb1"));
    }
};

QTEST_MAIN(BeamFormTest)
#include "beam_form_test.moc"
