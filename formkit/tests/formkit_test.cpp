// The event mapping every form relies on, seen through real key and mouse
// events.
#include "border.h"
#include "events.h"
#include "form.h"
#include "formtest.h"
#include "tiles.h"
#include "windows.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <QToolBar>
#include <QPushButton>
#include <QTest>

using namespace formkit;

// Tests of controls call make() for a fresh form and count events in the members below; tests of
// child windows, painting, fonts and dialogs build what they need themselves. Handlers are
// attached by each test after make(), so no test sees another's handlers.
class FormkitTest : public QObject {
    Q_OBJECT
private:
    // Owned here and replaced by make(), so pointers to controls taken from it hold only until the
    // next make().
    std::unique_ptr<Form> form;
    // Raised by the handlers a test attaches, which reach them through `this`.
    int changes = 0, clicks = 0;

    // Builds one form with the kinds of control the tests need: a text box, both kinds of combo
    // box, a toggle, two options sharing the group "opt", and a plain and a wrapping button.
    // Assigning the new form destroys the one before. The form is shown and made active at the
    // end, since key events and focus need an active window.
    void make() {
        form = std::make_unique<Form>();
        form->setObjectName("probe");
        form->set_design_size(6000, 3000);
        form->build({
            {.name = "txt1", .kind = Kind::TextBox, .x = 120, .y = 120, .w = 1500, .h = 400},
            {.name = "Combo8", .kind = Kind::DropCombo, .x = 120, .y = 720, .w = 1500, .h = 400,
             .caption = "10", .items = {"8", "10", "12"}},
            {.name = "Combo1", .kind = Kind::DropList, .x = 2000, .y = 720, .w = 1500, .h = 400,
             .items = {"6", "8"}},
            {.name = "Check1", .kind = Kind::Toggle, .x = 120, .y = 1320, .w = 1500, .h = 400,
             .caption = "toggle"},
            {.name = "opt(0)", .kind = Kind::Option, .x = 2000, .y = 1320, .w = 1500, .h = 400, .group = "opt"},
            {.name = "opt(1)", .kind = Kind::Option, .x = 2000, .y = 1920, .w = 1500, .h = 400, .group = "opt"},
            {.name = "cmd1", .kind = Kind::Button, .x = 4000, .y = 120, .w = 1500, .h = 400, .caption = "OK"},
            {.name = "cmd2", .kind = Kind::Button, .x = 4000, .y = 720, .w = 1500, .h = 900, .caption = "two lines",
             .wrap = true},
        });
        // Zeroed for each form, as the test object and its counters outlive a single test.
        changes = clicks = 0;
        formtest::activate(form.get());
    }

private slots:
    // Runs once before the first test, so fonts and direction are set before any form is built.
    void initTestCase() { formtest::prepare(); }

    // Counts across two controls: typing "5" gives 1, writing the same "5" leaves 1, the combo box
    // going from its caption "10" to "12" gives 2, and "12" again leaves 2.
    void changeFiresOnlyOnRealChanges() {
        make();
        on_change(form->edit("txt1"), [this] { ++changes; });
        on_change(form->combo("Combo8"), [this] { ++changes; });
        formtest::type(form->edit("txt1"), "5");
        QCOMPARE(changes, 1);
        set_text(form->edit("txt1"), "5");  // the text it holds: no event
        QCOMPARE(changes, 1);
        set_text(form->combo("Combo8"), "12");
        QCOMPARE(changes, 2);
        set_text(form->combo("Combo8"), "12");
        QCOMPARE(changes, 2);
    }

    // The typed "12" is also an item of the list, so Return has a row it could match, yet neither
    // it nor Tab may count as a click. Only the item picked from the open list brings the count to
    // 1.
    void listClickIsAChoiceNotATypedReturn() {
        make();
        auto* box = form->combo("Combo8");
        on_click(box, [this] { ++clicks; });
        formtest::retype(box, "12");
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(clicks, 0);
        QCOMPARE(box->currentText(), QString("12"));
        formtest::choose(box, "8");
        QCOMPARE(clicks, 1);
        QCOMPARE(box->currentText(), QString("8"));
    }

    // Enter and Return press the focused command button, and only that one;
    // in a box they press none, and toggles and options keep their state.
    void enterPressesTheFocusedCommandButton() {
        make();
        int ok = 0, other = 0;
        on_click(form->button("cmd1"), [&] { ++ok; });
        on_click(form->button("cmd2"), [&] { ++other; });
        on_click(form->button("Check1"), [this] { ++clicks; });
        // Each row names the control that gets the focus, the key with its modifiers, and the
        // presses expected of cmd1 and cmd2. Space is there as the key Qt itself presses a button
        // with, and Ctrl+Return as a combination that must press nothing.
        const struct { const char* focus; Qt::Key key; Qt::KeyboardModifiers mods; int ok, other; } rows[] = {
            {"cmd1", Qt::Key_Return, Qt::NoModifier, 1, 0},
            {"cmd1", Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
            {"cmd2", Qt::Key_Return, Qt::NoModifier, 0, 1},  // the wrapping kind too
            {"cmd1", Qt::Key_Space, Qt::NoModifier, 1, 0},
            {"txt1", Qt::Key_Return, Qt::NoModifier, 0, 0},
            {"Combo8", Qt::Key_Return, Qt::NoModifier, 0, 0},
            {"Check1", Qt::Key_Return, Qt::NoModifier, 0, 0},
            {"cmd1", Qt::Key_Return, Qt::ControlModifier, 0, 0},
        };
        for (const auto& r : rows) {
            ok = other = 0;
            QWidget* target = form->w(r.focus);
            target->setFocus(Qt::TabFocusReason);
            QVERIFY(target->hasFocus());
            // The key goes to the widget that really holds the focus, which may be another than
            // the named control when that has a focus proxy.
            QWidget* receiver = QApplication::focusWidget();
            QTest::keyClick(receiver, r.key, r.mods);
            QVERIFY2(ok == r.ok && other == r.other, r.focus);
        }
        // Checked after all the rows, so it holds for the toggle's own row and for every other
        // one.
        QCOMPARE(clicks, 0);
        QVERIFY(!form->button("Check1")->isChecked());
        // With neither flag set, the presses counted above cannot come from a dialog's default
        // button.
        QVERIFY(!form->button("cmd1")->isDefault() && !form->button("cmd1")->autoDefault());
    }

    // The open list shows its items in the font of the table's row.
    void listsShowTheirItemsInTheBoxFont() {
        // The table rows name no font, so a default Font is what both must show. The list is
        // opened by choosing an item before its font is read. The box itself is asked through its
        // line edit where it has one.
        make();
        for (const char* name : {"Combo8", "Combo1"}) {
            auto* box = form->combo(name);
            formtest::choose(box, "8");
            QCOMPARE(box->view()->font(), Font{}.font());
            QCOMPARE(box->lineEdit() ? box->lineEdit()->font() : box->font(), Font{}.font());
        }
    }

    // An editable box of the table opens the list that setEditable would
    // have made it: the same popup, pixel for pixel, with the same view.
    void editableBoxListsAsSetEditableWould() {
        make();
        auto* made = form->combo("Combo8");
        // The comparison box is set up by hand with the same font, items, alignment, text and
        // size. It stands three box heights lower, so the two do not cover each other, and the
        // form owns it as its parent.
        auto* plain = new ChoiceCombo(form.get());
        plain->setFont(made->font());
        plain->setEditable(true);
        plain->setCompleter(nullptr);
        plain->setInsertPolicy(QComboBox::NoInsert);
        plain->addItems({"8", "10", "12"});
        plain->lineEdit()->setAlignment(made->lineEdit()->alignment());
        plain->setEditText("10");
        plain->setGeometry(made->geometry().translated(0, made->height() * 3));
        plain->show();
        QVERIFY(!made->completer());
        QCOMPARE(made->lineEdit()->hasFrame(), plain->lineEdit()->hasFrame());
        // The focus wiring is compared as well, since keys sent to the box or to its line edit
        // depend on it.
        QCOMPARE(made->focusProxy(), plain->focusProxy());
        QCOMPARE(made->lineEdit()->focusProxy(), made);
        // Waits for the list's window to be exposed before grabbing it, then hides it again, so
        // that only one popup is open at a time.
        auto popup = [](QComboBox* box) {
            box->showPopup();
            QWidget* list = box->view()->window();
            (void)QTest::qWaitForWindowExposed(list, 1000);
            const QImage shot = list->grab().toImage();
            box->hidePopup();
            return shot;
        };
        QCOMPARE(popup(made), popup(plain));
        QAbstractItemView* a = made->view();
        QAbstractItemView* b = plain->view();
        QCOMPARE(a->itemDelegate()->metaObject()->className(), b->itemDelegate()->metaObject()->className());
        QCOMPARE(a->verticalScrollBarPolicy(), b->verticalScrollBarPolicy());
        QCOMPARE(a->hasMouseTracking(), b->hasMouseTracking());
        QCOMPARE(a->window()->contentsMargins(), b->window()->contentsMargins());
        // A list longer than the popup scrolls alike.
        for (QComboBox* box : {static_cast<QComboBox*>(made), static_cast<QComboBox*>(plain)})
            for (int i = 14; i < 60; i += 2) box->addItem(QString::number(i));
        // The loop adds 14 to 58 in steps of 2, which is 23 items on top of the 3, 26 in each box.
        QCOMPARE(popup(made), popup(plain));
    }

    // A QComboBox that is not editable takes its first item as current when items are added, so an
    // empty text here shows that the form has undone that. Choosing from the list must still work
    // afterwards.
    void dropListStartsWithNothingChosen() {
        make();
        QCOMPARE(form->combo("Combo1")->currentText(), QString());
        formtest::choose(form->combo("Combo1"), "8");
        QCOMPARE(text(form->combo("Combo1")), QString("8"));
    }

    void toggleSetByTheProgramRaisesItsClick() {
        make();
        auto* t = form->button("Check1");
        on_click(t, [this] { ++clicks; });
        // Written straight into the property, past set_toggle_value, so that no click is raised
        // and the value differs from 0. Then 2 to 0 is a change and counts one click, 0 to 0
        // counts none, and the user's two clicks lead to 1 and back to 0.
        t->setProperty("toggleValue", 2);
        set_toggle_value(t, 0);
        QCOMPARE(clicks, 1);
        set_toggle_value(t, 0);
        QCOMPARE(clicks, 1);
        formtest::click(t);
        QCOMPARE(clicks, 2);
        QCOMPARE(toggle_value(t), 1);
        formtest::click(t);
        QCOMPARE(toggle_value(t), 0);
    }

    // The options share a group in the table, so checking the second has to uncheck the first.
    // Before any click neither is checked.
    void optionsStartUncheckedAndExclude() {
        make();
        auto* a = form->button("opt(0)");
        auto* b = form->button("opt(1)");
        QVERIFY(!a->isChecked() && !b->isChecked());
        formtest::click(a);
        formtest::click(b);
        QVERIFY(!a->isChecked() && b->isChecked());
    }

    // The faces that draw Latin letters, digits and Arabic in each family the
    // forms name (with the font packages tools/dev.sh installs).
    void namedFamiliesDrawWithTheirFaces() {
        // The expected faces for Tahoma depend on this file: with it one face draws everything,
        // without it two faces share the text.
        const bool wine_tahoma = QFile::exists("/usr/share/wine/fonts/tahoma.ttf");
        const struct {
            const char* family;
            bool bold;
            QStringList faces;
        } cases[] = {
            {"Times New Roman", true, {"Liberation Serif", "Noto Naskh Arabic"}},
            {"Times New Roman", false, {"Liberation Serif", "Noto Naskh Arabic"}},
            {"Courier New", false, {"Liberation Mono", "Noto Naskh Arabic"}},
            {"Tahoma", true, wine_tahoma ? QStringList{"Tahoma"} : QStringList{"Noto Sans Arabic", "DejaVu Sans"}},
            {"Tahoma", false, wine_tahoma ? QStringList{"Tahoma"} : QStringList{"Noto Sans Arabic", "DejaVu Sans"}},
            {"PT Bold Heading", true, {"Noto Kufi Arabic", "Amiri"}},  // Amiri: the Arabic-Indic digits
            {"PT Bold Stars", true, {"Amiri"}},
        };
        // Mixes Latin letters, digits, punctuation, Arabic letters and Arabic-Indic digits, so
        // that every face a family falls back on has something to draw.
        const QString text = QString::fromUtf8("Slab 12.5 = حديد التسليح ( بالمتر ) ١٢");
        for (const auto& c : cases) {
            QFont f(c.family);
            f.setPointSizeF(12);
            f.setBold(c.bold);
            // The text has to be laid out in a line before there are glyph runs to ask for their
            // faces.
            QTextLayout layout(text, f);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QSet<QString> faces;
            // Qt may report a substitute's name in lower case.
            for (const QGlyphRun& run : layout.glyphRuns()) faces.insert(run.rawFont().familyName().toLower());
            // A set has no fixed order, so both lists are sorted before they are compared. The
            // match is exact: one face too many fails just as a missing one does.
            QStringList seen = faces.values();
            seen.sort();
            QStringList want;
            for (const QString& face : c.faces) want.append(face.toLower());
            want.sort();
            QVERIFY2(seen == want, qPrintable(QString("%1: %2").arg(c.family, seen.join(", "))));
        }
    }

    // `made` counts how often the factory runs. After unload() the widget is looked for at once,
    // with no events processed between, so a deletion put off to the event loop would fail.
    // maximise() then loads a second copy, hence 2. After the user's close box, events are
    // processed before asking.
    void childUnloadIsImmediate() {
        QMdiArea area;
        int made = 0;
        Child child(&area, [&] { ++made; auto* w = new QWidget; w->setObjectName("kid"); return w; });
        child.show();
        QVERIFY(child.loaded());
        child.unload();
        QVERIFY(!child.loaded());
        QVERIFY(!area.findChild<QWidget*>("kid"));
        child.maximise();
        QCOMPARE(made, 2);
        QVERIFY(child.window()->close());  // the user's close box
        QCoreApplication::processEvents();
        QVERIFY(!child.loaded());
    }

    // However it first shows, a child window and its form carry the form's
    // caption, which also survives a hidden load before.
    void childCaptionWhenShown() {
        // The three children first appear in different ways: shown, maximised and minimised. The
        // caption is checked on both the form and the window around it, as either could be left
        // without it.
        QMdiArea area;
        auto make = [] { auto* w = new QWidget; w->setWindowTitle("كمرات"); return w; };
        Child shown(&area, make), maximised(&area, make), minimised(&area, make);
        shown.set_enabled();
        shown.show();
        maximised.maximise();
        minimised.minimise();
        for (Child* c : {&shown, &maximised, &minimised}) {
            QCOMPARE(c->form()->windowTitle(), QString("كمرات"));
            QCOMPARE(c->window()->windowTitle(), QString("كمرات"));
        }
        // A caption the form takes between a hidden load and its showing (a
        // file opened into it) is the one it shows, however it shows.
        Child opened_shown(&area, make), opened_maximised(&area, make);
        for (Child* c : {&opened_shown, &opened_maximised}) {
            // The title is changed after the load, so a window that kept the caption it took while
            // loading would show the old one.
            c->load()->setWindowTitle("كمرات - عمارة");
            if (c == &opened_shown) c->show();
            else c->maximise();
            QCOMPARE(c->form()->windowTitle(), QString("كمرات - عمارة"));
            QCOMPARE(c->window()->windowTitle(), QString("كمرات - عمارة"));
        }
    }

    // Drawn tile by tile, the blended fills and lines the forms tile come out
    // as drawn at once, and Qt starts no painting threads for them: a shape
    // on whole pixels, or one whose opaque border covers its fill's edges
    // (under a clip, Qt rounds a fill's half-pixel edges otherwise).
    void tilesPaintTheSamePixelsOnOneThread() {
        const QRect area(0, 0, 301, 203);
        const QBrush hatch(QColor(0, 128, 128), Qt::CrossPattern), glass(QColor(200, 30, 30, 90));
        // The first four rectangles reach exactly to the edges of the area. For the first, a pen 2
        // wide reaches 1 beyond the outline: from 1 - 1 = 0 to 1 + 299 + 1 = 301 across, and from
        // 0 to 203 down.
        const struct { QRectF r; QPen pen; QBrush brush; } cases[] = {
            {QRectF(1, 1, 299, 201), QPen(QColor(128, 0, 128), 2), hatch},
            {QRectF(1, 1, 299, 201), QPen(QColor(0, 0, 0, 60), 2), glass},
            {QRectF(0, 0, 301, 203), Qt::NoPen, hatch},
            {QRectF(0.5, 0.5, 300, 202), QPen(Qt::black, 1), QBrush(Qt::blue, Qt::BDiagPattern)},
            {QRectF(20.5, 10.5, 150, 180), QPen(Qt::black, 1), glass},
        };
        auto image = [&](const auto& c, bool tiled) {
            auto draw = [&](QPainter& p) {
                p.setPen(c.pen);
                p.setBrush(c.brush);
                p.drawRect(c.r);
                // The see-through line runs across the whole width, so a tile that painted over
                // its neighbour would blend it twice and darken the pixels there.
                p.setPen(QColor(0, 0, 0, 60));
                p.drawLine(0, 100, 300, 100);
            };
            QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(QColor(236, 233, 216));
            QPainter p(&img);
            if (tiled)
                paint_in_tiles(p, area, [&] { draw(p); });
            else
                draw(p);
            return img;
        };
        // Where this directory does not exist, both counts are 0 and the thread check is skipped.
        const QDir tasks("/proc/self/task");  // Linux: one entry per thread
        const auto threads = [&] { return tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
        const qsizetype before = threads();
        std::vector<QImage> tiled;
        // All tiled images are made before the threads are counted again, and the plain ones only
        // after that, because drawing at once may start threads of Qt's own.
        for (const auto& c : cases) tiled.push_back(image(c, true));
        if (tasks.exists()) QCOMPARE(threads(), before);
        for (size_t i = 0; i < tiled.size(); ++i)
            QVERIFY2(tiled[i] == image(cases[i], false), qPrintable(QString("case %1").arg(i)));

        // A main window's tool bar looks the same in the tiled style.
        QMainWindow window;
        auto* bar = window.addToolBar("bar");
        bar->addAction("كمرات");
        bar->addSeparator();
        bar->addAction("بلاطات");
        window.resize(900, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The same bar is grabbed before and after the style changes, so size, texts and layout
        // are equal and only the style can make a difference.
        const QImage plain = bar->grab().toImage();
        bar->setStyle(new TiledToolBarStyle(bar));
        QCOMPARE(bar->grab().toImage(), plain);
    }

    // A rectangle comes out as Qt's drawRect draws it: thin or wide border,
    // solid or see-through, over a hatch or a glass fill or none, under a
    // clip, at other scales, and too small to have an inside; the painter
    // keeps its pen and brush.
    void rectanglesDrawAsDrawRectDrawsThem() {
        // The case number k picks both colours: 0 is a solid border without fill, 1 a see-through
        // border over the hatch, 2 a solid border over glass under a clip. With 4 scales, 5 border
        // widths and 6 sizes that makes 360 pairs of images.
        const QBrush brushes[] = {Qt::NoBrush, QBrush(QColor(0, 128, 128), Qt::CrossPattern),
                                  QBrush(QColor(200, 30, 30, 90))};
        const QColor borders[] = {QColor(128, 0, 128), QColor(0, 0, 0, 60)};
        for (qreal scale : {1.0, 1.25, 1.5, 2.0})
            for (int bw : {1, 2, 3, 4, 6})
                for (QSize size : {QSize(2, 2), QSize(4, 9), QSize(7, 7), QSize(12, 5), QSize(65, 33), QSize(301, 203)})
                    for (int k = 0; k < 3; ++k) {
                        auto image = [&](bool ours) {
                            // Ten units more than the rectangle each way, with the origin moved by
                            // 5, leave a margin in which anything drawn outside the rectangle
                            // would show.
                            QImage img((size + QSize(10, 10)) * scale, QImage::Format_ARGB32_Premultiplied);
                            img.fill(QColor(236, 233, 216));
                            QPainter p(&img);
                            p.scale(scale, scale);
                            p.translate(5, 5);
                            if (k == 2) p.setClipRect(QRect(size.width() / 3, size.height() / 4, 64, 32));
                            // Moved in by half the border, so that the border's outer edge lies on
                            // `size`. At 7 x 7 with a border of 6 the outline is 1 wide; at 2 x 2
                            // it is 2 - 6 = -4, a rectangle turned inside out, which must still
                            // match.
                            const QRectF r = QRectF(QRect(QPoint(), size)).adjusted(bw / 2.0, bw / 2.0, -bw / 2.0, -bw / 2.0);
                            p.setPen(QPen(borders[k % 2], bw));
                            p.setBrush(brushes[k]);
                            if (ours)
                                draw_rectangle(p, r);
                            else
                                p.drawRect(r);
                            // Drawn with whatever pen and brush the painter has left, so a
                            // draw_rectangle that changed either one would give a different image.
                            p.drawEllipse(QRectF(-3, -3, 6, 6));
                            return img;
                        };
                        QVERIFY2(image(true) == image(false),
                                 qPrintable(QString("scale %1, border %2, %3 x %4, case %5")
                                                .arg(scale).arg(bw).arg(size.width()).arg(size.height()).arg(k)));
                    }
    }

    // A second show() returns the same dialog without running the factory again. Closing the
    // dialog itself empties the slot, so the next show() makes a second copy, and `first` is not
    // used after that close. Closing through the slot has to empty it too.
    void dialogSlotKeepsOneCopy() {
        int made = 0;
        DialogSlot slot([&] { ++made; auto* d = new QLineEdit; d->setObjectName("dlg"); return d; });
        auto* first = slot.show();
        QCOMPARE(slot.show(), first);
        QCOMPARE(made, 1);
        first->close();
        QVERIFY(!slot.open());
        slot.show();
        QCOMPARE(made, 2);
        slot.close();
        QVERIFY(!slot.open());
    }
};

// Supplies the main function with a QApplication, which the widgets, fonts and pixmaps used here
// need to exist first.
QTEST_MAIN(FormkitTest)
#include "formkit_test.moc"
