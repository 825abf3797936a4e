// The takeoff window: a building typed by keyboard into the real widgets,
// undo and redo, a floor copied, the slab records and the beam form taken
// in, rows copied and pasted, a schedule imported, the project saved and
// opened again, the question before unsaved changes are dropped, and the
// recovery copy of a run that did not end well.
#include "vardel_test_support.h"

#include "cutting_list.h"
#include "output.h"
#include "reports.h"
#include "takeoff_shape.h"
#include "takeoff_sheets.h"
#include "takeoff_window.h"
#include "xlsx_read.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using vtest::Vardel;
using vardel::TakeoffWindow;
using Unsaved = vardel::takeoff_window::Unsaved;

namespace {

// What the user answers and chooses, in order; what was asked.
struct User {
    QList<Unsaved> unsaved;   // answers to "save the changes?"
    QStringList asked;        // the prompts seen
    QStringList names;        // names typed for a new, renamed or copied item
    QStringList files;        // files chosen in the open and save dialogs
    std::vector<int> records; // slab records ticked
    QStringList opened;       // each open dialog: its filter, then the folder it starts in
};
User* user = nullptr;

Unsaved answer_unsaved(QWidget*, const QString& prompt) {
    user->asked << prompt;
    // Unasked for, the changes are dropped (a failed test still ends).
    return user->unsaved.isEmpty() ? Unsaved::Discard : user->unsaved.takeFirst();
}

TakeoffWindow* open_takeoff(const Vardel& v) {
    vtest::choose_menu(v, "mnuproject", "mnutakeoff");
    auto* t = qobject_cast<TakeoffWindow*>(formtest::find_widget("takeoff", v.steel));
    if (!t) throw std::runtime_error("no takeoff window");
    formtest::activate(v.steel);  // the menu closed, the main window has the keys again
    return t;
}

QTableWidget* marks(TakeoffWindow* t) { return formtest::find<QTableWidget>("marks", t); }
QTreeWidget* tree(TakeoffWindow* t) { return formtest::find<QTreeWidget>("members", t); }

// The cell's editor while one is open, else the table.
QWidget* typing_target(QWidget* grid) {
    QWidget* f = QApplication::focusWidget();
    return f && grid->isAncestorOf(f) ? f : grid;
}

// One row typed as a user types it: each cell then Enter, an empty cell
// passed over with Enter alone. The cells: mark, diameter, shape, A..E,
// bars in each, typed length, remarks.
void type_row(QTableWidget* grid, const QStringList& cells) {
    grid->setFocus();
    for (const QString& cell : cells) {
        for (QChar ch : cell) {
            QWidget* target = typing_target(grid);
            if (ch.unicode() < 128) QTest::keyClicks(target, QString(ch));
            else {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(target, &press);
            }
        }
        QTest::keyClick(typing_target(grid), Qt::Key_Return);
        QCoreApplication::processEvents();  // the editor commits once Enter is through
    }
}

// The tree's items, as the user reads them.
QStringList tree_lines(TakeoffWindow* t) {
    QStringList out;
    for (int f = 0; f < tree(t)->topLevelItemCount(); ++f) {
        QTreeWidgetItem* fi = tree(t)->topLevelItem(f);
        out << fi->text(0);
        for (int m = 0; m < fi->childCount(); ++m) out << "  " + fi->child(m)->text(0);
    }
    return out;
}

// A row of the marks table from its cutting length on.
QStringList derived(TakeoffWindow* t, int row) {
    QStringList out;
    for (int c = vardel::ShownCutting; c <= vardel::ShownMass; ++c)
        out << (marks(t)->item(row, c) ? marks(t)->item(row, c)->text() : QString());
    return out;
}

void plan_list(vardel::CuttingListDialog* d) {
    formtest::click(d->w("cmdplan"));
    QTRY_VERIFY_WITH_TIMEOUT(!d->running(), 60000);
}

QStringList summary_cells(TakeoffWindow* t) {
    auto* s = formtest::find<QTableWidget>("summary", t);
    QStringList out;
    for (int r = 0; r < s->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < s->columnCount(); ++c) row << (s->item(r, c) ? s->item(r, c)->text() : QString());
        out << row.join(" | ");
    }
    return out;
}

void choose_in_tree(TakeoffWindow* t, const QString& text) {
    for (QTreeWidgetItem* item : tree(t)->findItems(text, Qt::MatchExactly | Qt::MatchRecursive)) {
        tree(t)->setFocus();
        QTest::mouseClick(tree(t)->viewport(), Qt::LeftButton, {}, tree(t)->visualItemRect(item).center());
        return;
    }
    throw std::runtime_error("no tree item " + text.toStdString());
}

// A member added with the button, its type chosen, its name and count typed.
void add_member(TakeoffWindow* t, const QString& type, const QString& name, const QString& count) {
    formtest::click(t->w("cmdaddmember"));
    formtest::choose(qobject_cast<QComboBox*>(t->w("cbotype")), type);
    formtest::activate(t->window());  // the list closed, the main window has the keys again
    formtest::retype(t->w("txtname"), name);
    QTest::keyClick(t->w("txtname"), Qt::Key_Return);
    formtest::retype(t->w("txtcount"), count);
    QTest::keyClick(t->w("txtcount"), Qt::Key_Return);  // on to the marks
    marks(t)->setCurrentCell(0, 0);
}

// The small building of the tests: footings, columns, beams and slabs on two floors.
void type_building(TakeoffWindow* t) {
    // The new project's floor is the footings.
    add_member(t, "قاعدة", "F1", "4");
    type_row(marks(t), {"1", "12", "00", "2000", "", "", "", "", "6", "", ""});
    type_row(marks(t), {"2", "12", "00", "1800", "", "", "", "", "6", "", ""});
    add_member(t, "رقبة عمود", "NC1", "4");
    type_row(marks(t), {"3", "16", "21", "300", "1500", "300", "", "", "4", "", ""});
    user->names = {"الدور الأرضى"};
    formtest::click(t->w("cmdaddfloor"));
    add_member(t, "عمود", "C1", "4");
    type_row(marks(t), {"4", "16", "00", "3500", "", "", "", "", "4", "", ""});
    type_row(marks(t), {"5", "8", "51", "250", "250", "100", "", "", "20", "", ""});
    add_member(t, "كمرة", "B1", "2");
    type_row(marks(t), {"6", "16", "00", "5000", "", "", "", "", "3", "", ""});
    add_member(t, "بلاطة", "S1", "1");
    type_row(marks(t), {"7", "10", "00", "4000", "", "", "", "", "25", "", ""});
}

}  // namespace

class TakeoffTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        formtest::prepare();
        settings_.reset(new QTemporaryDir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
        namespace h = vardel::takeoff_window;
        h::set_unsaved_question(answer_unsaved);
        h::set_name_question([](QWidget*, const QString&, const QString& suggested) {
            return user->names.isEmpty() ? suggested : user->names.takeFirst();
        });
        auto file = [](QWidget*, const QString&, const QString&, const QString&) {
            return user->files.isEmpty() ? QString() : user->files.takeFirst();
        };
        h::set_open_chooser([](QWidget*, const QString&, const QString& filter, const QString& start) {
            user->opened << filter << start;
            return user->files.isEmpty() ? QString() : user->files.takeFirst();
        });
        h::set_save_chooser(file);
        vardel::reports::set_save_chooser([](QWidget*, const QString&, const QString&) {
            return user->files.isEmpty() ? QString() : user->files.takeFirst();
        });
        h::set_record_chooser([](QWidget*, const QStringList&) { return user->records; });
        h::set_app_data_folder(settings_->filePath("data"));
    }
    void init() {
        user = &user_;
        user_ = User{};
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrum and Vardel", "settings").clear();
        QDir(settings_->filePath("data")).removeRecursively();
        QDir().mkpath(settings_->filePath("data"));
    }

    // The menu, the window as a maximised child, the title of the main
    // window kept, the project's name and the unsaved mark in the window's.
    void theProjectMenuShowsTheWindow() {
        formtest::InTempDir dir;
        Vardel v;
        auto* menu = v.steel->findChild<QMenu*>("mnuproject");
        QVERIFY(menu);
        QCOMPARE(menu->title(), QString("المشروع"));
        QCOMPARE(v.steel->menuBar()->actions().last(), menu->menuAction());
        QCOMPARE(v.steel->findChild<QAction*>("mnuprojsave")->shortcut(), QKeySequence("Ctrl+S"));
        QVERIFY(!v.steel->findChild<QAction*>("mnuprojsave")->isEnabled());
        TakeoffWindow* t = open_takeoff(v);
        QVERIFY(t->parentWidget() && qobject_cast<QMdiSubWindow*>(t->parentWidget())->isMaximized());
        QVERIFY(v.steel->findChild<QAction*>("mnuprojsave")->isEnabled());
        QCOMPARE(t->windowTitle(), QString("جدول حصر الحديد - مشروع جديد"));
        QVERIFY(v.steel->windowTitle().startsWith("الأطوال والأوزان المطلوبة فى المنشآت الخرسانية"));
        add_member(t, "عمود", "C1", "2");
        QCOMPARE(t->windowTitle(), QString("جدول حصر الحديد - مشروع جديد *"));
        // The toolbar still switches the forms.
        v.steel->button_click(2);
        QVERIFY(v.steel->beam().window()->isMaximized());
        v.steel->button_click(4);
        QVERIFY(v.steel->slab().window()->isMaximized());
        user->unsaved = {Unsaved::Discard};
    }

    // A building typed cell by cell: the values derived as the rows are
    // typed, the member's and floor's totals, the summary, the tree.
    void aBuildingTypedByKeyboard() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        type_building(t);
        QCOMPARE(tree_lines(t), QStringList({"الأساسات", "  قاعدة F1 × 4", "  رقبة عمود NC1 × 4", "الدور الأرضى",
                                             "  عمود C1 × 4", "  كمرة B1 × 2", "  بلاطة S1"}));
        // The slab: 25 bars of 4 m, 10 mm at 100/162 kg/m.
        QCOMPARE(derived(t, 0), QStringList({"4000", "25", "100.00", "0.617", "61.73"}));
        QCOMPARE(marks(t)->rowCount(), 2);  // the new row after the last
        choose_in_tree(t, "قاعدة F1 × 4");
        // 4 × 6 bars of 2 m and of 1.8 m, 12 mm: 144/162 kg/m.
        QCOMPARE(derived(t, 0), QStringList({"2000", "24", "48.00", "0.889", "42.67"}));
        QCOMPARE(derived(t, 1), QStringList({"1800", "24", "43.20", "0.889", "38.40"}));
        QCOMPARE(formtest::text(t->w("lblmembertotals")), QString("وزن العضو : 81.07 كجم\nقطر 12 : 81.07"));
        // The stirrup of the column: 2 (250 + 250 + 100) - 2.5 r - 5 d, r = 16: 1120 mm up to 1125.
        choose_in_tree(t, "عمود C1 × 4");
        QCOMPARE(derived(t, 1).mid(0, 2), QStringList({"1125", "80"}));
        // A member's count changes its bars and every total at once.
        formtest::retype(t->w("txtcount"), "5");
        QTest::keyClick(t->w("txtcount"), Qt::Key_Return);
        QCOMPARE(derived(t, 0).mid(0, 3), QStringList({"3500", "20", "70.00"}));
        // A count that is no whole number of members is marked and changes nothing.
        formtest::retype(t->w("txtcount"), "2.5");
        QTest::keyClick(t->w("txtcount"), Qt::Key_Return);
        QVERIFY(!t->w("txtcount")->toolTip().isEmpty());
        QCOMPARE(derived(t, 0).mid(0, 3), QStringList({"3500", "20", "70.00"}));
        formtest::retype(t->w("txtcount"), "5");
        QVERIFY(t->w("txtcount")->toolTip().isEmpty());
        const QStringList summary = summary_cells(t);
        QCOMPARE(summary.size(), 4);  // two floors, the kg and the tonnes
        QVERIFY2(summary[0].startsWith("الأساسات | "), qPrintable(summary[0]));
        // Columns 8, 10, 12, 16; the tonnes of the whole in the last cell.
        QCOMPARE(formtest::find<QTableWidget>("summary", t)->columnCount(), 7);
        const double floor1 = vardel::takeoff_sheets::kg_text(takeoff::total(t->document().floor_totals(0))).toDouble();
        const double floor2 = vardel::takeoff_sheets::kg_text(takeoff::total(t->document().floor_totals(1))).toDouble();
        QCOMPARE(summary[2].split(" | ")[5], QString::number(floor1 + floor2, 'f', 2));

        // A bad cell is marked and says why; no total counts it.
        choose_in_tree(t, "بلاطة S1");
        marks(t)->setCurrentCell(0, takeoff::ColShape);
        type_row(marks(t), {"xx"});
        QTableWidgetItem* shape = marks(t)->item(0, takeoff::ColShape);
        QVERIFY(!shape->toolTip().isEmpty());
        QCOMPARE(derived(t, 0), QStringList({"", "", "", "", ""}));
        QCOMPARE(formtest::text(t->w("lblmembertotals")), QString("وزن العضو : 0.00 كجم"));
        // Delete clears a cell; Arabic-Indic digits read as the forms read them.
        marks(t)->setCurrentCell(0, takeoff::ColShape);
        QTest::keyClick(marks(t), Qt::Key_Delete);
        QCOMPARE(shape->text(), QString());
        marks(t)->setCurrentCell(0, takeoff::ColShape);
        type_row(marks(t), {"٠٠"});
        QCOMPARE(derived(t, 0), QStringList({"4000", "25", "100.00", "0.617", "61.73"}));
        user->unsaved = {Unsaved::Discard};
    }

    // The project's settings change every length and mass at once, and are undone as one change.
    void theSettingsChangeEveryMark() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        add_member(t, "عمود", "C1", "1");
        type_row(marks(t), {"1", "8", "51", "250", "250", "100", "", "", "2"});
        QCOMPARE(derived(t, 0), QStringList({"1125", "2", "2.25", "0.395", "0.89"}));
        formtest::click(t->w("chkplainsum"));  // the legs added up: 2 (250 + 250 + 100)
        QCOMPARE(derived(t, 0).first(), QString("1200"));
        formtest::choose(qobject_cast<QComboBox*>(t->w("cborounding")), "0");
        formtest::choose(qobject_cast<QComboBox*>(t->w("cboweights")), "الأوزان الاسمية BS 4449");
        formtest::activate(t->window());
        QCOMPARE(derived(t, 0), QStringList({"1200", "2", "2.40", "0.395", "0.95"}));
        marks(t)->setFocus();
        QTest::keyClick(marks(t), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(marks(t), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(marks(t), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(derived(t, 0).first(), QString("1125"));
        QVERIFY(!formtest::find<QPushButton>("chkplainsum", t)->isChecked());
        user->unsaved = {Unsaved::Discard};
    }

    // The keyboard is never caught in a table: Tab goes on from the marks to
    // the commands (Enter and the arrows move between cells), and from the
    // summary and the laps to the next control, Shift+Tab back.
    // A member of many diameters on a floor with a long name: every line of
    // both totals is in view (drawn smaller where needed), and the tool tip
    // holds the whole text.
    void theTotalsFitTheirBoxes() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        add_member(t, "عمود", "C1", "12");
        const QStringList diameters = {"8", "10", "12", "14", "16", "18", "20", "22", "25", "32"};
        for (int i = 0; i < diameters.size(); ++i)
            type_row(marks(t), {QString::number(i + 1), diameters[i], "00", "3250", "", "", "", "", "13", "", ""});
        for (const char* name : {"lblmembertotals", "lblfloortotals"}) {
            auto* l = qobject_cast<QLabel*>(t->w(name));
            QVERIFY(l);
            const QString text = l->text();
            QVERIFY2(text.contains("قطر 32 :"), qPrintable(text));
            const int needed = QFontMetrics(l->font())
                                   .boundingRect(QRect(0, 0, l->contentsRect().width(), 1 << 20), Qt::TextWordWrap, text)
                                   .height();
            QVERIFY2(needed <= l->contentsRect().height(), qPrintable(QString("%1: %2 > %3 at %4 pt, %5 wide").arg(name).arg(needed).arg(l->contentsRect().height()).arg(l->font().pointSizeF()).arg(l->contentsRect().width())));
            QCOMPARE(l->toolTip(), text);
        }
        user->unsaved = {Unsaved::Discard};
    }

    void tabLeavesTheTables() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        add_member(t, "عمود", "C1", "1");
        type_row(marks(t), {"1", "16"});
        QCOMPARE(marks(t)->currentColumn(), int(takeoff::ColShape));
        auto* tabs = formtest::find<QTabWidget>("tabs", t);
        const struct { int tab; QWidget* table; QWidget* next; } cases[] = {
            {0, marks(t), t->w("cmdrecords")},
            {1, formtest::find<QTableWidget>("summary", t), tree(t)},
            {2, formtest::find<QTableWidget>("laps", t), nullptr},  // any control but the table
        };
        for (const auto& c : cases) {
            tabs->setCurrentIndex(c.tab);
            c.table->setFocus();
            QTest::keyClick(c.table, Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now && (c.next ? now == c.next : now != c.table && !c.table->isAncestorOf(now)),
                     qPrintable(c.table->objectName() + " → " + (now ? now->objectName() : QString())));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QVERIFY2(QApplication::focusWidget() == c.table, qPrintable(c.table->objectName()));
        }
        user->unsaved = {Unsaved::Discard};
    }

    // Ctrl+Z and Ctrl+Y undo and redo each change, the cells, the members and floors.
    void undoAndRedoByKeyboard() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        add_member(t, "قاعدة", "F1", "1");
        type_row(marks(t), {"1", "12", "00", "2000", "", "", "", "", "6"});
        QCOMPARE(derived(t, 0).first(), QString("2000"));
        marks(t)->setFocus();
        QTest::keyClick(marks(t), Qt::Key_Z, Qt::ControlModifier);  // the bars in each
        QCOMPARE(derived(t, 0).first(), QString());
        QTest::keyClick(marks(t), Qt::Key_Z, Qt::ControlModifier);  // A
        QCOMPARE(marks(t)->item(0, takeoff::ColA)->text(), QString());
        QTest::keyClick(marks(t), Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(marks(t), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(derived(t, 0), QStringList({"2000", "6", "12.00", "0.889", "10.67"}));
        // A member removed comes back with its marks.
        QTest::keyClick(marks(t), Qt::Key_Z, Qt::ControlModifier);
        {
            formtest::Messages yes;
            formtest::click(t->w("cmddelete"));
            QCOMPARE(yes.seen.size(), 1);
        }
        QCOMPARE(tree_lines(t), QStringList({"الأساسات"}));
        tree(t)->setFocus();
        QTest::keyClick(tree(t), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tree_lines(t), QStringList({"الأساسات", "  قاعدة F1"}));
        QCOMPARE(t->member(), 0);
        QCOMPARE(derived(t, 0).first(), QString());  // as it was before the last redo was undone
        // An undo of another member's change shows that member.
        add_member(t, "عمود", "C9", "1");
        type_row(marks(t), {"9", "12", "00", "1000", "", "", "", "", "2"});
        choose_in_tree(t, "قاعدة F1");
        QCOMPARE(t->member(), 0);
        marks(t)->setFocus();
        QTest::keyClick(marks(t), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(t->member(), 1);
        QCOMPARE(marks(t)->item(0, takeoff::ColMark)->text(), QString("9"));
        QCOMPARE(marks(t)->item(0, takeoff::ColBarsEach)->text(), QString());
        user->unsaved = {Unsaved::Discard};
    }

    // A floor copied is the next floor: the same members, the same totals.
    void aFloorCopied() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        type_building(t);
        choose_in_tree(t, "الدور الأرضى");
        user->names = {"الدور الأول"};
        formtest::click(t->w("cmdcopy"));
        QCOMPARE(tree_lines(t).mid(7), QStringList({"الدور الأول", "  عمود C1 × 4", "  كمرة B1 × 2", "  بلاطة S1"}));
        const QStringList summary = summary_cells(t);
        QCOMPARE(summary.size(), 5);
        QCOMPARE(summary[2].section(" | ", 1), summary[1].section(" | ", 1));
        // Moved up and deleted (after the question), the floors follow.
        formtest::click(t->w("cmdup"));
        QCOMPARE(tree(t)->topLevelItem(1)->text(0), QString("الدور الأول"));
        {
            formtest::Messages no;
            no.answers = {false};
            formtest::click(t->w("cmddelete"));
            QCOMPARE(no.seen.size(), 1);
            QVERIFY(no.seen[0].prompt.contains("الدور الأول"));
        }
        QCOMPARE(tree(t)->topLevelItemCount(), 3);
        // A member copied goes after it; a floor renamed keeps its members.
        choose_in_tree(t, "كمرة B1 × 2");
        formtest::click(t->w("cmdcopy"));
        QCOMPARE(tree(t)->topLevelItem(1)->childCount(), 4);  // the first floor of the two that have it
        QCOMPARE(tree(t)->topLevelItem(1)->child(2)->text(0), QString("كمرة B1 × 2"));
        choose_in_tree(t, "الأساسات");
        user->names = {"القواعد"};
        formtest::click(t->w("cmdrename"));
        QCOMPARE(tree(t)->topLevelItem(0)->text(0), QString("القواعد"));
        QCOMPARE(tree(t)->topLevelItem(0)->childCount(), 2);
        user->unsaved = {Unsaved::Discard};
    }

    // A member typed on the wrong floor moved to the end of another, its
    // steel going with it; undo and redo take the move back and again.
    void aMemberMovedToAnotherFloor() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        type_building(t);
        QStringList offered;
        vardel::takeoff_window::set_floor_question([&offered](QWidget*, const QString&, const QStringList& floors) {
            offered = floors;
            return 0;
        });
        const QStringList before = tree_lines(t);
        const QStringList summary = summary_cells(t);
        const int ground = tree(t)->topLevelItem(1)->childCount();
        choose_in_tree(t, "كمرة B1 × 2");
        formtest::click(t->w("cmdmove"));
        vardel::takeoff_window::set_floor_question({});
        QCOMPARE(offered, QStringList({"الأساسات", "الدور الأرضى"}));
        QTreeWidgetItem* first = tree(t)->topLevelItem(0);
        QCOMPARE(first->child(first->childCount() - 1)->text(0), QString("كمرة B1 × 2"));
        QCOMPARE(tree(t)->currentItem(), first->child(first->childCount() - 1));
        QCOMPARE(tree(t)->topLevelItem(1)->childCount(), ground - 1);
        const QStringList moved = tree_lines(t);
        const QStringList after = summary_cells(t);
        QCOMPARE(after.last(), summary.last());  // the project's total stays
        QVERIFY(after != summary);
        tree(t)->setFocus();
        QTest::keyClick(tree(t), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tree_lines(t), before);
        QCOMPARE(summary_cells(t), summary);
        QTest::keyClick(tree(t), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(tree_lines(t), moved);
        user->unsaved = {Unsaved::Discard};
    }

    // The slab records chosen and the open beam come in with the lengths
    // and counts their forms show.
    void recordsAndTheBeamFormAdded() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        v.type("Combo4", "5.25");
        v.type("Combo5", "4.20");
        auto* beam = vtest::type_beam_example(v);
        TakeoffWindow* t = open_takeoff(v);
        // The records offered in their list, every one ticked; OK takes them.
        vardel::takeoff_window::set_record_chooser({});
        QStringList offered;
        QTimer::singleShot(0, [&offered] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d) return;
            auto* list = d->findChild<QListWidget*>("records");
            for (int i = 0; list && i < list->count(); ++i)
                offered << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? " +" : " -");
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        formtest::click(t->w("cmdrecords"));
        vardel::takeoff_window::set_record_chooser([](QWidget*, const QStringList&) { return user->records; });
        QCOMPARE(offered, QStringList({"البلاطة 1 : 5 × 4 م +"}));
        QCOMPARE(tree_lines(t), QStringList({"الأساسات", "  بلاطة بلاطة 1"}));
        auto row = [t](int r) {
            QStringList cells;
            for (int c : {int(takeoff::ColMark), int(takeoff::ColDiameter), int(takeoff::ColBarsEach),
                          int(vardel::ShownCutting), int(vardel::ShownBars)})
                cells << marks(t)->item(r, c)->text();
            return cells.join(" ");
        };
        QCOMPARE(row(0), QString("فرش 10 25 5250 25"));
        QCOMPARE(row(1), QString("غطاء 10 20 4200 20"));
        formtest::click(t->w("cmdbeam"));
        QCOMPARE(tree_lines(t).last(), QString("  كمرة ك1"));
        QCOMPARE(row(0), QString("عدل 16 4 5880 4"));
        QCOMPARE(row(1), QString("مكسح 16 2 6100 2"));
        QCOMPARE(row(2), QString("علوى 12 2 5880 2"));
        QCOMPARE(row(3), QString("كانات 8 35 1750 35"));
        user->unsaved = {Unsaved::Discard};
    }

    // Rows copied to another member and to a spreadsheet, and pasted back.
    void rowsCopiedAndPasted() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        add_member(t, "عمود", "C1", "1");
        type_row(marks(t), {"1", "16", "00", "3500", "", "", "", "", "4"});
        marks(t)->setCurrentCell(1, 0);
        type_row(marks(t), {"2", "8", "51", "250", "250", "100", "", "", "20"});
        marks(t)->setCurrentCell(0, 0);
        marks(t)->selectRow(0);
        marks(t)->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, vardel::ShownColumns - 1), true);
        QTest::keyClick(marks(t), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("1\t16\t00\t3500\t\t\t\t\t4\t\t\n2\t8\t51\t250\t250\t100\t\t\t20\t\t\n"));
        add_member(t, "عمود", "C2", "1");
        marks(t)->setCurrentCell(0, 0);
        QTest::keyClick(marks(t), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(marks(t)->rowCount(), 3);
        QCOMPARE(derived(t, 1).first(), QString("1125"));
        // From a spreadsheet: a row with fewer cells.
        QApplication::clipboard()->setText("9\t12\t00\t1000\r\n");
        marks(t)->setCurrentCell(2, 0);
        QTest::keyClick(marks(t), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(marks(t)->item(2, takeoff::ColMark)->text(), QString("9"));
        QTest::keyClick(marks(t), Qt::Key_Z, Qt::ControlModifier);  // one paste, one undo
        QCOMPARE(marks(t)->rowCount(), 3);
        user->unsaved = {Unsaved::Discard};
    }

    // A schedule file: rows to their floor and member, made when missing;
    // the rows that do not read listed with their numbers.
    void aScheduleImported() {
        formtest::InTempDir dir;
        // The last row names its shape without dimensions: its length holds.
        vtest::put_file("floor,member,mark,diameter,shape,A,B,C,count,members,length\r\n"
                        "GF,C1,1,16,00,3000,,,4,6,\r\n"
                        "GF,C1,2,8,51,250,250,100,20,6,\r\n"
                        "GF,B1,3,abc,00,3000,,,4,1,\r\n"
                        "1F,S1,4,10,00,4000,,,30,1,\r\n"
                        "1F,S1,5,12,21,,,,2,1,2.65\r\n",
                        "schedule.csv");
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        user->files = {QDir::current().filePath("schedule.csv")};
        formtest::Messages messages;
        formtest::click(t->w("cmdimport"));
        QCOMPARE(messages.seen.size(), 1);
        QVERIFY2(messages.seen[0].prompt.contains("الصف 4"), qPrintable(messages.seen[0].prompt));
        QCOMPARE(tree_lines(t), QStringList({"الأساسات", "GF", "  أخرى C1 × 6", "1F", "  أخرى S1"}));
        choose_in_tree(t, "أخرى C1 × 6");
        QCOMPARE(derived(t, 0).mid(0, 2), QStringList({"3000", "24"}));
        QCOMPARE(derived(t, 1).mid(0, 2), QStringList({"1125", "120"}));
        choose_in_tree(t, "أخرى S1");
        QCOMPARE(derived(t, 1).mid(0, 2), QStringList({"2650", "2"}));
        // One undo takes the whole file back.
        tree(t)->setFocus();
        QTest::keyClick(tree(t), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(tree_lines(t), QStringList({"الأساسات"}));
        user->unsaved = {Unsaved::Discard};
    }

    // The import starts in the folder the last schedule came from, in this
    // run and the next; it offers CSV files and Excel workbooks, and its
    // button's tip says it reads both.
    void theImportRemembersItsFolder() {
        formtest::InTempDir dir;
        QVERIFY(QDir().mkpath("جداول"));
        const QString folder = QDir::current().filePath("جداول");
        vtest::put_file("floor,member,mark,diameter,shape,A,count\r\nGF,C1,1,16,00,3000,4\r\n", folder + "/a.csv");
        {
            Vardel v;
            TakeoffWindow* t = open_takeoff(v);
            QCOMPARE(formtest::text(t->w("cmdimport")), QString("استيراد من ملف CSV..."));
            QVERIFY(t->w("cmdimport")->toolTip().contains("CSV"));
            QVERIFY(t->w("cmdimport")->toolTip().contains("Excel"));
            user->files = {folder + "/a.csv"};
            formtest::Messages said;
            formtest::click(t->w("cmdimport"));
            QCOMPARE(tree_lines(t), QStringList({"الأساسات", "GF", "  أخرى C1"}));
            formtest::click(t->w("cmdimport"));  // cancelled
        }
        {
            Vardel v;
            formtest::click(open_takeoff(v)->w("cmdimport"));  // cancelled
        }
        QCOMPARE(user->opened.size(), 6);
        const auto same_folder = [](const QString& a, const QString& b) {
            return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
        };
        const QString starts[] = {QDir::currentPath(), folder, folder};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(user->opened[2 * i].contains("*.csv") && user->opened[2 * i].contains("*.xlsx"),
                     qPrintable(user->opened[2 * i]));
            QVERIFY2(same_folder(user->opened[2 * i + 1], starts[i]), qPrintable(user->opened[2 * i + 1]));
        }
        user->unsaved = {Unsaved::Discard};
    }

    // The project as a workbook: its summary sheet first, the total of the
    // whole a sum whose stored result is the window's.
    void theProjectAsAWorkbook() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        type_building(t);
        QCOMPARE(formtest::text(t->w("cmdexcel")), QString("حفظ كملف Excel..."));
        user->files = {dir.file("حصر.xlsx")};
        formtest::click(t->w("cmdexcel"));
        QVERIFY(user->files.isEmpty());
        const QByteArray bytes = vtest::file_bytes(dir.file("حصر.xlsx"));
        xlsx_read::Workbook book(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QVERIFY2(book.ok(), book.why().c_str());
        QCOMPARE(book.sheets().size(), std::size_t(3));  // the summary and two floors
        std::vector<xlsx_read::Cell> last;
        const xlsx_read::SheetRead r = book.read(0, [&](long long, std::span<const xlsx_read::Cell> c) {
            last.assign(c.begin(), c.end());
        });
        QVERIFY(r.ok);
        QVERIFY(!last.empty());
        QCOMPARE(QString::fromStdString(last.front().text), QString("الاجمالى"));
        QVERIFY(QString::fromStdString(last.back().formula).startsWith("SUM("));
        QCOMPARE(QString::number(last.back().number, 'f', 2), summary_cells(t)[2].split(" | ")[5]);
        user->unsaved = {Unsaved::Discard};
    }

    // Saved, opened again in a new run: the same tree and the same summary.
    void savedAndOpenedAgain() {
        formtest::InTempDir dir;
        QStringList tree_before, summary_before;
        const QString file = QDir::current().filePath("عمارة.vardel");
        {
            Vardel v;
            TakeoffWindow* t = open_takeoff(v);
            type_building(t);
            formtest::retype(t->w("txtprojname"), "عمارة السلام");
            QTest::keyClick(t->w("txtprojname"), Qt::Key_Return);
            user->files = {file};
            QTest::keyClick(t, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(QFile::exists(file));
            QCOMPARE(t->windowTitle(), QString("جدول حصر الحديد - عمارة السلام"));
            tree_before = tree_lines(t);
            summary_before = summary_cells(t);
            v.quit();
            QVERIFY(user->asked.isEmpty());  // nothing unsaved
        }
        Vardel v;
        auto* recent = v.steel->findChild<QAction*>("mnurecent(0)");
        QVERIFY(recent->isVisible());
        QCOMPARE(recent->text(), QString("&1 عمارة.vardel"));
        vtest::choose_menu(v, "mnuproject", "mnurecent(0)");
        auto* t = qobject_cast<TakeoffWindow*>(formtest::find_widget("takeoff", v.steel));
        QCOMPARE(tree_lines(t), tree_before);
        QCOMPARE(summary_cells(t), summary_before);
        QVERIFY(!t->modified());
        // Where it cannot be written it is not saved, and says why.
        {
            formtest::Messages messages;
            const QString before = t->path();
            user->files = {QDir::current().filePath("no such folder/x.vardel")};
            vtest::choose_menu(v, "mnuproject", "mnuprojsaveas");
            QCOMPARE(messages.seen.size(), 1);
            QVERIFY2(messages.seen[0].prompt.startsWith("تعذر حفظ المشروع فى الملف x.vardel"),
                     qPrintable(messages.seen[0].prompt));
            QCOMPARE(t->path(), before);
        }
        // A file that is no project is refused and the open one stays.
        vtest::put_file("{\"not\": \"a project\"}", "bad.vardel");
        user->files = {QDir::current().filePath("bad.vardel")};
        formtest::Messages messages;
        vtest::choose_menu(v, "mnuproject", "mnuprojopen");
        QCOMPARE(messages.seen.size(), 1);
        QVERIFY(messages.seen[0].prompt.startsWith("لم يفتح المشروع bad.vardel : "));
        QCOMPARE(tree_lines(t), tree_before);
    }

    // Unsaved changes are asked about before they are dropped: closing the
    // window, opening another project, closing Vardel; Cancel keeps all.
    void askedBeforeChangesAreDropped() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        add_member(t, "عمود", "C1", "1");
        user->unsaved = {Unsaved::Cancel};
        t->parentWidget()->close();
        QCOMPARE(user->asked.size(), 1);
        QVERIFY(v.steel->takeoff().loaded());
        user->unsaved = {Unsaved::Cancel};
        vtest::choose_menu(v, "mnuproject", "mnuprojnew");
        QCOMPARE(user->asked.size(), 2);
        QCOMPARE(tree_lines(t), QStringList({"الأساسات", "  عمود C1"}));
        user->unsaved = {Unsaved::Cancel};
        v.steel->close();
        QVERIFY(v.steel->isVisible());
        QCOMPARE(user->asked.size(), 3);
        // The question itself: three buttons in Arabic; Cancel keeps all.
        vardel::takeoff_window::set_unsaved_question({});
        QStringList buttons;
        QTimer::singleShot(0, [&buttons] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == "إلغاء") b->click();
        });
        t->parentWidget()->close();
        QCOMPARE(buttons.size(), 3);
        QVERIFY(buttons.contains("حفظ") && buttons.contains("عدم الحفظ"));
        QVERIFY(v.steel->takeoff().loaded());
        vardel::takeoff_window::set_unsaved_question(answer_unsaved);
        // Save: the file chosen, then the window closes.
        const QString file = QDir::current().filePath("p.vardel");
        user->unsaved = {Unsaved::Save};
        user->files = {file};
        t->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QFile::exists(file));
        QVERIFY(!v.steel->takeoff().loaded());
        // Discard: gone, and nothing asked again on the way out.
        t = open_takeoff(v);
        add_member(t, "عمود", "C2", "1");
        user->unsaved = {Unsaved::Discard};
        v.quit();
        QCOMPARE(user->asked.size(), 5);
    }

    // The recovery copy follows the changes, is offered at the next start
    // and goes once the project is saved.
    void theRecoveryCopyAfterACrash() {
        formtest::InTempDir dir;
        vardel::takeoff_window::set_recovery_delay(0);
        const QString file = QDir::current().filePath("r.vardel");
        QByteArray copy;
        {
            Vardel v;
            TakeoffWindow* t = open_takeoff(v);
            add_member(t, "عمود", "C1", "3");
            user->files = {file};
            QVERIFY(t->save());
            add_member(t, "كمرة", "B1", "2");
            QTRY_VERIFY(QFile::exists(file + ".recovery"));
            copy = vtest::file_bytes(file + ".recovery");
            user->unsaved = {Unsaved::Discard};
            v.quit();
            QVERIFY(!QFile::exists(file + ".recovery"));  // dropped by the user, it goes
            // As if the program had been killed before: the copy stays.
            vtest::put_file(copy, file + ".recovery");
        }
        formtest::Messages yes;
        Vardel v;
        QCOMPARE(yes.seen.size(), 1);
        QVERIFY(yes.seen[0].prompt.contains("r.vardel"));
        auto* t = qobject_cast<TakeoffWindow*>(formtest::find_widget("takeoff", v.steel));
        QCOMPARE(tree_lines(t), QStringList({"الأساسات", "  عمود C1 × 3", "  كمرة B1 × 2"}));
        QVERIFY(t->modified());
        QCOMPARE(t->path(), file);
        QVERIFY(t->save());
        QVERIFY(!QFile::exists(file + ".recovery"));
        vardel::takeoff_window::set_recovery_delay(3000);
    }

    // The cutting list takes the floors chosen from the open project; what
    // it holds is saved with the project and back when it is opened.
    void theCuttingListFromTheProject() {
        formtest::InTempDir dir;
        const QString file = QDir::current().filePath("c.vardel");
        std::vector<cutting::Piece> held;
        vardel::cutting_list::set_floor_chooser(
            [](QWidget*, const std::vector<QString>& floors) -> std::optional<std::vector<int>> {
                if (floors.size() != 2 || floors[1] != "الدور الأرضى") return std::nullopt;
                return std::vector<int>{1};
            });
        {
            Vardel v;
            vtest::choose_menu(v, "mnureports", "mnucutting");
            auto* list = qobject_cast<vardel::CuttingListDialog*>(vtest::open_dialog("cuttinglist"));
            QVERIFY(list);
            QVERIFY(!list->button("cmdproject")->isEnabled());  // no project open
            TakeoffWindow* t = open_takeoff(v);
            type_building(t);
            QVERIFY(list->button("cmdproject")->isEnabled());
            formtest::click(list->button("cmdproject"));
            held = list->held_pieces();
            QCOMPARE(held.size(), std::size_t(4));  // C1's two marks, B1's, S1's
            QCOMPARE(held[0].source, std::string("الدور الأرضى / C1 / 4"));
            QCOMPARE(held[0].count, 16LL);
            QCOMPARE(held[0].length, 3500LL);
            user->files = {file};
            QVERIFY(t->save());
            QVERIFY(!t->modified());
            QVERIFY(!t->windowTitle().endsWith(" *"));
            // The list emptied is a change of the project, shown at once and asked about.
            {
                formtest::Messages yes;
                formtest::click(list->button("cmdclear"));
            }
            QVERIFY(list->held_pieces().empty());
            QVERIFY2(t->windowTitle().endsWith(" *"), qPrintable(t->windowTitle()));
            QVERIFY(t->modified());
            user->unsaved = {Unsaved::Discard};
            t->parentWidget()->close();
            QCOMPARE(user->asked.size(), 1);
            QVERIFY(!list->button("cmdproject")->isEnabled());
        }
        Vardel v;
        vtest::choose_menu(v, "mnuproject", "mnurecent(0)");
        vtest::choose_menu(v, "mnureports", "mnucutting");
        auto* list = qobject_cast<vardel::CuttingListDialog*>(vtest::open_dialog("cuttinglist"));
        QVERIFY(list);
        const std::vector<cutting::Piece> back = list->held_pieces();
        QCOMPARE(back.size(), held.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            QCOMPARE(back[i].source, held[i].source);
            QCOMPARE(back[i].count, held[i].count);
        }
        vardel::cutting_list::set_floor_chooser({});
    }

    // Planned from the project, the cutting list joins each diameter by the
    // project's laps (12 mm at 50 d, 16 mm at least 900 mm, 20 mm at the
    // project's own 40 d), whatever its lap box says, and says so on screen
    // and on paper; pieces from elsewhere alone are joined by the box again.
    void theProjectsLapsJoinItsPieces() {
        formtest::InTempDir dir;
        vardel::cutting_list::set_floor_chooser([](QWidget*, const std::vector<QString>& floors) {
            std::vector<int> all;
            for (int i = 0; i < static_cast<int>(floors.size()); ++i) all.push_back(i);
            return std::optional<std::vector<int>>(all);
        });
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        auto* laps = formtest::find<QTableWidget>("laps", t);
        const struct { int row, column; const char* text; } typed[] = {
            {0, 0, "12"}, {0, 1, "50"}, {1, 0, "16"}, {1, 2, "900"}};
        for (const auto& c : typed) laps->item(c.row, c.column)->setText(c.text);
        QCOMPARE(takeoff::lap_mm(t->project().settings, 16), 900.0);
        add_member(t, "عمود", "C1", "1");
        type_row(marks(t), {"1", "12", "00", "15000", "", "", "", "", "2", "", ""});
        type_row(marks(t), {"2", "16", "00", "20000", "", "", "", "", "1", "", ""});
        type_row(marks(t), {"3", "20", "00", "14000", "", "", "", "", "1", "", ""});

        vardel::CuttingListDialog* list = vtest::open_list(v);
        QVERIFY(list);
        formtest::retype(list->w("txtlap"), "30");
        QCOMPARE(formtest::text(list->w("lbllap")), QString(" طول الوصلة ( بعدد الأقطار ) = "));
        formtest::click(list->button("cmdproject"));
        QVERIFY(formtest::text(list->w("lbllap")).contains("الوصلات من جدول المشروع"));
        QVERIFY(list->w("lbllap")->width() >= list->w("lbllap")->sizeHint().width());  // never cut short
        QVERIFY(list->w("txtlap")->toolTip().contains("Ø16 : 0.90 م"));
        // The table edited while the list is open: the list shows it at once.
        laps->item(0, 1)->setText("60");
        QVERIFY(list->w("txtlap")->toolTip().contains("Ø12 : 0.72 م"));
        laps->item(0, 1)->setText("50");
        if (const QString shots = qEnvironmentVariable("TAKEOFF_SHOTS"); !shots.isEmpty())
            formtest::screenshot(list->findChild<QScrollArea*>()->widget(), shots + "/cuttinglist-laps.png");
        auto lap_of_split = [list](int d) -> long long {
            for (const cutting::DiameterPlan& p : list->plan()->diameters)
                if (p.diameter_mm == d && p.splits.size() == 1) return p.splits[0].lap;
            return -1;
        };
        plan_list(list);
        QVERIFY(list->plan());
        const std::pair<int, long long> project_laps[] = {{12, 600}, {16, 900}, {20, 800}};
        for (const auto& [d, lap] : project_laps) QCOMPARE(lap_of_split(d), lap);
        QVERIFY2(list->sheet().parts[0].lines.join("\n").contains("الوصلات من جدول المشروع : Ø12 0.60 م ، Ø16 0.90 م ، Ø20 0.80 م"),
                 qPrintable(list->sheet().parts[0].lines.join("\n")));

        // The same bar from a file alone: the box's 30 d.
        {
            formtest::Messages yes;
            formtest::click(list->button("cmdclear"));
        }
        vtest::put_file("12,15,2\n", "own.csv");
        vardel::cutting_list::set_open_chooser(
            [](QWidget*, const QString&, const QString&) { return QDir::current().filePath("own.csv"); });
        formtest::click(list->button("cmdimport"));
        vardel::cutting_list::set_open_chooser({});
        QCOMPARE(formtest::text(list->w("lbllap")), QString(" طول الوصلة ( بعدد الأقطار ) = "));
        QVERIFY(list->w("lbllap")->width() >= list->w("lbllap")->sizeHint().width());
        plan_list(list);
        QVERIFY(list->plan());
        QCOMPARE(lap_of_split(12), 360LL);
        vardel::cutting_list::set_floor_chooser({});
        user->unsaved = {Unsaved::Discard};
    }

    // The sketch of every shape at the window's own size, with values as a
    // schedule gives them: each leg's label inside the view, clear of every
    // leg and of the other labels.
    void theShapeLabelsStayClear() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        auto* view = formtest::find<vardel::ShapeView>("shape", t);
        const struct { const char* code; std::array<const char*, 5> dims; int labels; } sketches[] = {
            {"00", {"12000"}, 1}, {"01", {"6000"}, 1}, {"11", {"500", "300"}, 2}, {"12", {"1000", "800", "200"}, 2},
            {"13", {"400", "200", "400"}, 3}, {"21", {"300", "1500", "300"}, 3},
            {"26", {"1000", "400", "1500", "300"}, 3}, {"31", {"300", "400", "500", "300"}, 4},
            {"33", {"1000", "300", "200"}, 3}, {"41", {"200", "300", "1000", "300", "200"}, 5},
            {"51", {"400", "200", "100"}, 3}, {"51", {"1250", "1250", "1250"}, 3}, {"63", {"300", "200", "120", "300"}, 3},
            {"75", {"500", "300"}, 1}, {"77", {"500", "80", "10"}, 3},
        };
        QImage all(view->width(), view->height() * static_cast<int>(std::size(sketches)), QImage::Format_RGB32);
        all.fill(Qt::white);
        int row = 0;
        QStringList faults;
        for (const auto& c : sketches) {
            vardel::ShapeSketch s;
            s.code = c.code;
            for (int i = 0; i < 5; ++i) s.dims[static_cast<std::size_t>(i)] = c.dims[static_cast<std::size_t>(i)];
            view->set(s);
            const vardel::SketchLayout lay = view->layout();
            const QString what = QString(c.code) + " " + c.dims[0];
            QCOMPARE(static_cast<int>(lay.labels.size()), c.labels);
            for (std::size_t i = 0; i < lay.labels.size(); ++i) {
                const vardel::SketchLabel& l = lay.labels[i];
                if (!QRectF(view->rect()).adjusted(0, 16, 0, 0).contains(l.rect)) faults << what + ": " + l.text + " outside";
                if (vardel::label_clashes(l.rect, lay, i)) faults << what + ": " + l.text + " over a leg or a label";
                if (!l.text.contains(" = ")) faults << what + ": " + l.text + " without its value";
            }
            QPainter(&all).drawImage(0, view->height() * row++, view->grab().toImage());
        }
        if (const QString shots = qEnvironmentVariable("TAKEOFF_SHOTS"); !shots.isEmpty()) all.save(shots + "/shapes.png");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
        user->unsaved = {Unsaved::Discard};
    }

    // A long member name prints whole in two even lines of its cell, the
    // numbers beside it unbroken, the shapes no taller than a short row's;
    // a short name stays one line.
    void aLongMemberNamePrinted() {
        namespace ts = vardel::takeoff_sheets;
        const QChar nbsp(0x00A0);
        const struct { QString text; int lines; } names[] = {
            {"كمرة ك2", 1},
            {"كمرة الكمرة الرئيسية الطويلة فوق المحور الثالث", 2},
            {"كمرة الكمرة الرئيسية الطويلة فوق المحور الثالث من الجهة الشمالية للمبنى", 3},
            {"كمرةطويلةبلامسافاتأبداًفيهاولاتنقسمإلىسطور", 1},
        };
        for (const auto& n : names) {
            const QString even = ts::in_even_lines(n.text);
            QCOMPARE(QString(even).replace(nbsp, ' '), n.text);
            if (n.lines == 1) {
                QCOMPARE(even, n.text);
                continue;
            }
            const QStringList lines = even.split(' ');
            QCOMPARE(lines.size(), n.lines);
            for (const QString& l : lines) QVERIFY2(l.size() <= 30, qPrintable(l));
        }
        // A tall cell: the sketch about two lines high, in its middle; never flat.
        const QRectF tall = ts::sketch_box(QRectF(0, 0, 60, 200), 10);
        QVERIFY(tall.height() <= 22.0 + 1e-9);
        QCOMPARE(tall.center().y(), 100.0);
        const QRectF wide = ts::sketch_box(QRectF(0, 0, 300, 20), 10);
        QVERIFY(wide.width() <= 2.2 * wide.height() + 1e-9);

        formtest::InTempDir dir;
        takeoff::Project p;
        takeoff::Floor f{"الدور الأرضى", {}};
        takeoff::Member m;
        m.type = takeoff::MemberType::Beam;
        m.name = "الكمرة الرئيسية الطويلة فوق المحور الثالث";
        m.count = 2;
        m.marks.push_back({"1", "16", "21", "", {"300", "1500", "300", "", ""}, "4", ""});
        m.marks.push_back({"2", "8", "51", "", {"250", "500", "100", "", ""}, "12", ""});
        f.members.push_back(m);
        p.floors.push_back(f);
        const sheets::Document doc = ts::project_sheets(p);
        QCOMPARE(doc.tables[0].rows[0][0].split(' ').size(), 2);
        QCOMPARE(QString(doc.tables[0].rows[0][0]).replace(nbsp, ' '), "كمرة " + QString::fromStdString(m.name));
        // The file saved keeps the name as typed.
        QCOMPARE(QString::fromStdString(ts::schedule_rows(p, 0)[1][0]), "كمرة " + QString::fromStdString(m.name));
        const QByteArray pdf = sheets::pdf(doc);
        QFile out("long.pdf");
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(pdf);
        out.close();
        QProcess text;
        text.start("pdftotext", {"long.pdf", "-"});
        if (text.waitForFinished(20000) && text.exitCode() == 0) {
            const QString all = QString::fromUtf8(text.readAllStandardOutput());
            for (const char* number : {"1.580", "0.395", "16.40", "25.92"}) QVERIFY2(all.contains(number), number);
        }
        if (const QString shots = qEnvironmentVariable("TAKEOFF_SHOTS"); !shots.isEmpty())
            QFile::copy("long.pdf", shots + "/long-name.pdf");
    }

    // The sheets: every floor's schedule and the summary, the project's
    // lines and the rules on top; printed to PDF they read as text.
    void theSheets() {
        formtest::InTempDir dir;
        Vardel v;
        TakeoffWindow* t = open_takeoff(v);
        type_building(t);
        formtest::retype(t->w("txtprojname"), "عمارة السلام");
        QTest::keyClick(t->w("txtprojname"), Qt::Key_Return);
        formtest::retype(t->w("txtclient"), "Client Co");
        QTest::keyClick(t->w("txtclient"), Qt::Key_Return);
        const sheets::Document doc = vardel::takeoff_sheets::project_sheets(t->project());
        QCOMPARE(doc.project, QString("عمارة السلام"));
        QVERIFY(doc.lines.contains("العميل : Client Co"));
        QCOMPARE(doc.tables.size(), std::size_t(3));
        QCOMPARE(doc.tables[0].columns.size(), 15);
        // F1's two marks, its subtotal; NC1's mark and subtotal; the floor's total.
        QCOMPARE(doc.tables[0].rows.size(), std::size_t(6));
        QCOMPARE(doc.tables[0].rows[2][0], QString("مجموع F1"));
        QCOMPARE(doc.tables[0].rows[0][0], QString("قاعدة F1"));
        QCOMPARE(doc.tables[0].rows[2][13], QString("81.07"));
        QCOMPARE(doc.tables[0].rows[0][9], QString("4 × 6"));
        // The shapes drawn small in their own column; the summary draws none.
        QCOMPARE(doc.tables[0].columns.value(doc.tables[0].painter.column), QString("الشكل"));
        QVERIFY(doc.tables[0].painter.paint && doc.tables[0].painter.height_mm > 0);
        QVERIFY(!doc.tables[2].painter.paint);
        const QString pdf = QDir::current().filePath("schedule.pdf");
        user->files = {pdf};
        formtest::click(t->w("cmdpdf"));
        QVERIFY(QFile::exists(pdf));
        // In front, the takeoff is what the Reports menu prints.
        user->files = {QDir::current().filePath("menu.pdf")};
        vtest::choose_menu(v, "mnureports", "mnupdf");
        QVERIFY(QFile::exists("menu.pdf"));
        QProcess text;
        text.start("pdftotext", {"menu.pdf", "-"});
        if (text.waitForFinished(20000) && text.exitCode() == 0) {
            const QString all = QString::fromUtf8(text.readAllStandardOutput());
            QVERIFY(all.contains("BS 8666"));
            QVERIFY(all.contains("366.08"));  // the project's whole mass
        }
        const QString shots = qEnvironmentVariable("TAKEOFF_SHOTS");
        if (!shots.isEmpty()) {
            QFile::copy(pdf, shots + "/schedule.pdf");
            choose_in_tree(t, "عمود C1 × 4");
            marks(t)->setCurrentCell(1, 0);
            formtest::screenshot(v.steel, shots + "/takeoff.png");
            formtest::find<QTabWidget>("tabs", t)->setCurrentIndex(1);
            formtest::screenshot(v.steel, shots + "/summary.png");
            formtest::find<QTabWidget>("tabs", t)->setCurrentIndex(2);
            formtest::screenshot(v.steel, shots + "/settings.png");
        }
        user->unsaved = {Unsaved::Discard};
    }

private:
    std::unique_ptr<QTemporaryDir> settings_;
    User user_;
};

QTEST_MAIN(TakeoffTest)
#include "takeoff_test.moc"
