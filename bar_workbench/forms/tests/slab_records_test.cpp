// The slab form's pages of all.rnf as a user turns them: Add, Next,
// Previous, Delete, their messages, and what reaches the file.
#include "vardel_test_support.h"

#include "platform.h"
#include "slab_form.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using vtest::file_bytes;
using vtest::put_file;
using vtest::record;
using vtest::Vardel;

namespace {

// The order is that of the fields in a record, not of the box numbers: Combo7 to Combo10 come
// before Combo4 to Combo6. Positions 0 to 6 are the texts a user enters and 7 to 11 the computed
// results; the mid(0, 7), mid(7) and mid(9) below count on that.
const char* const boxes[] = {"Combo1", "Combo2", "Combo3", "Combo7", "Combo8", "Combo9",
                             "Combo10", "Combo4", "Combo5", "Combo6", "txt1", "txt2"};

// Entry i of the list is field i of the record, so the result compares directly with the list of
// texts a record was made from.
QStringList box_texts(const Vardel& v) {
    QStringList t;
    for (const char* b : boxes) t << v.text(b);
    return t;
}

// A record whose every field says which record it is.
QByteArray numbered(int n) {
    // Record 2 holds "r2", "r2w", "r2t" and so on to "r2k", so a text read from the wrong record
    // or from the wrong field shows up in a comparison.
    const QByteArray s = "r" + QByteArray::number(n);
    const QByteArray f[12] = {s, s + "w", s + "t", s + "c", s + "d", s + "e", s + "f", s + "g", s + "h",
                              s + "i", s + "j", s + "k"};
    QByteArray r;
    // Each text is padded with blanks to 40 bytes. Twelve fields of 40 make the record of 480
    // bytes on which the sizes and offsets in the tests rest.
    for (const QByteArray& x : f) r += x.leftJustified(40, ' ');
    return r;
}

// An empty list gives an empty array, which is what the file must hold after its last record is
// deleted.
QByteArray numbered_file(std::initializer_list<int> ns) {
    QByteArray b;
    for (int n : ns) b += numbered(n);
    return b;
}

// The blanks belong to the prompts, which are compared whole; trimming them here would fail the
// tests.
const QString end_of_file = "         End Of File              ";
const QString beginning_of_file = "          Beginning Of File              ";

}  // namespace

// Each test first makes its own InTempDir and puts the files there, and only then starts Vardel,
// because the form opens all.rnf of the current folder as it starts. Messages and the replaced
// file systems are declared before Vardel too, so they outlive a form that may still write or warn
// while it closes.
class SlabRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }
    // Runs after each test, also after one that a failed check ended early. The file systems
    // handed over are locals of the tests, so without this reset the next form would use an object
    // that is gone.
    void cleanup() { vardel::SlabForm::use_file_system(nullptr); }

    void firstStartCreatesAnEmptyFileAndPagesNowhere() {
        formtest::InTempDir dir;
        formtest::Messages messages;
        Vardel v;
        QCOMPARE(file_bytes(), QByteArray());
        QCOMPARE(box_texts(v), QStringList(12, QString()));
        v.type("Combo1", "5");
        // Counted just before the two presses, so that the difference is theirs: one beep with
        // each warning.
        const int beeps = formkit::beep_count();
        v.click("cmdnext");
        QVERIFY(v.focus_in("Combo1"));
        v.click("cmdprevious");
        QVERIFY(v.focus_in("Combo1"));
        QCOMPARE(formkit::beep_count(), beeps + 2);
        QCOMPARE(messages.seen.size(), 2);
        QCOMPARE(messages.seen[0].kind, formkit::Message::Warning);
        QCOMPARE(messages.seen[0].prompt, end_of_file);
        QCOMPARE(messages.seen[0].title, QString("  "));
        QCOMPARE(messages.seen[1].kind, formkit::Message::Warning);
        QCOMPARE(messages.seen[1].prompt, beginning_of_file);
        QCOMPARE(messages.seen[1].title, QString("    "));
        // A page turn refused at either end writes nothing and leaves the typed text in its box.
        QCOMPARE(file_bytes(), QByteArray());
        QCOMPARE(v.text("Combo1"), QString("5"));
    }

    void addWritesTheShownRecordAndABlankOne() {
        formtest::InTempDir dir;
        Vardel v;
        v.type_example();
        v.click("opt(0)");
        v.click("opt1(3)");
        v.click("cmdadd");
        QVERIFY(v.focus_in("Combo1"));
        QCOMPARE(box_texts(v), QStringList(12, QString()));
        // Add writes the record shown in its place, then a record of 480 blanks behind it, which
        // becomes the one shown. The results follow from the inputs: 1.05 × 5 = 5.25, 1.05 × 4 =
        // 4.20, 5 × 4 × 0.12 = 2.40 and 133.08 / 2.40 = 55.45.
        QCOMPARE(file_bytes(), record({"5", "4", "0.12", "5", "10", "5", "10", " 5.25 ", " 4.20 ", " 133.08 ",
                                       " 2.40 ", " 55.45 "}) +
                                   QByteArray(480, ' '));
        // The outputs were stored with their framing blanks and come back without.
        v.click("cmdprevious");
        QCOMPARE(box_texts(v), QStringList({"5", "4", "0.12", "5", "10", "5", "10", "5.25", "4.20", "133.08",
                                            "2.40", "55.45"}));
        v.click("cmdnext");
        QCOMPARE(box_texts(v), QStringList(12, QString()));
        QVERIFY(v.focus_in("Combo1"));
    }

    void fileSizeGivesTheRecordCount() {
        // A file that ends in half a record has its count rounded to the even neighbour: 720 / 480
        // = 1.5 and 1200 / 480 = 2.5 both give 2, while 1680 / 480 = 3.5 gives 4. 240 / 480 = 0.5
        // would round to 0, but the count is at least 1.
        const struct { int bytes, count; } rows[] = {
            {480, 1}, {720, 2}, {1200, 2}, {1680, 4}, {240, 1}, {1440, 3},
        };
        for (const auto& r : rows) {
            formtest::InTempDir dir;
            put_file(numbered_file({1, 2, 3, 4}).left(r.bytes));
            formtest::Messages messages;
            Vardel v;
            QCOMPARE(v.text("Combo1"), QString("r1"));
            // The first record is already on show, so counting starts at 1, and each press that
            // brings no message is one page more. The limit of 10 ends the loop if the end of the
            // file is never reported.
            int pages = 1;
            while (messages.seen.isEmpty() && pages < 10) {
                v.click("cmdnext");
                if (messages.seen.isEmpty()) ++pages;
            }
            // This check has to come before first(): a loop stopped by the limit leaves pages at
            // 10, which matches no row, and the test returns before it asks an empty list for its
            // first message.
            QVERIFY2(pages == r.count, qPrintable(QString("%1 bytes: %2 pages").arg(r.bytes).arg(pages)));
            QCOMPARE(messages.seen.first().prompt, end_of_file);
        }
    }

    // A record cut short by the end of the file shows its bytes, the rest blank.
    void shortLastRecordShowsWhatItHolds() {
        formtest::InTempDir dir;
        // 720 bytes are record 1 and the first 240 bytes of record 2. 240 / 40 = 6 fields, so "r2"
        // to "r2e" are shown and the other six boxes stay empty.
        put_file(numbered_file({1, 2}).left(720));
        Vardel v;
        v.click("cmdnext");
        QCOMPARE(box_texts(v), QStringList({"r2", "r2w", "r2t", "r2c", "r2d", "r2e", "", "", "", "", "", ""}));
    }

    void deleteKeepsTheOtherRecords() {
        // After a deletion the record that followed takes the place of the deleted one and is
        // shown. Deleting the last record shows the one before it, and deleting the sole record
        // leaves an empty file and empty boxes.
        const struct { std::initializer_list<int> file; int at; std::initializer_list<int> left; const char* shown; } rows[] = {
            {{1, 2, 3}, 2, {1, 3}, "r3"},
            {{1, 2, 3}, 3, {1, 2}, "r2"},
            {{1, 2, 3}, 1, {2, 3}, "r2"},
            {{1}, 1, {}, ""},
        };
        for (const auto& r : rows) {
            formtest::InTempDir dir;
            put_file(numbered_file(r.file));
            formtest::Messages messages;
            Vardel v;
            // The form starts at record 1, so reaching record r.at takes r.at - 1 presses. Paging
            // writes the passed records back, but their texts are unchanged and so are the bytes.
            for (int i = 1; i < r.at; ++i) v.click("cmdnext");
            // This edit is still pending when the record goes. It must not be written into the
            // record that moves up into the same place, which the comparison of the whole file
            // below would show.
            v.type("Combo2", "typed, never stored");
            v.click("cmddel");
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].kind, formkit::Message::YesNo);
            QCOMPARE(messages.seen[0].prompt, QString("  هل تريد حذف بيانات هذة البلاطة فعلاً  "));
            QCOMPARE(messages.seen[0].title, QString(" تاكيد الحذف  "));
            QVERIFY(v.focus_in("Combo1"));
            QCOMPARE(file_bytes(), numbered_file(r.left));
            QCOMPARE(v.text("Combo1"), QString(r.shown));
            QVERIFY(!QFile::exists("all.tmp"));
            // The number shown stays within the records left, at least one.
            const int left = int(r.left.size());
            // At most two records are left, so four presses run past the end and must stop at the
            // last one. A record number left too high would stop elsewhere. The last number of the
            // list is read only when the list is not empty.
            for (int i = 0; i < 4; ++i) v.click("cmdnext");
            QCOMPARE(v.text("Combo1"), left == 0 ? QString() : QString("r%1").arg(*(r.left.end() - 1)));
        }
    }

    // The record buttons and the exit button pressed with Return.
    void returnPressesTheFocusedRecordButton() {
        formtest::InTempDir dir;
        put_file(numbered_file({1, 2}));
        Vardel v;
        // The focus is set anew for each press, because the record buttons hand it back to Combo1
        // when they are done.
        const auto press = [&](const char* name) {
            v.box(name)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(v.box(name), Qt::Key_Return);
        };
        press("cmdnext");
        QCOMPARE(v.text("Combo1"), QString("r2"));
        QVERIFY(v.focus_in("Combo1"));
        QTest::keyClick(v.box("Combo1"), Qt::Key_Return);  // in a box: no button
        QCOMPARE(v.text("Combo1"), QString("r2"));
        press("cmdprevious");
        QCOMPARE(v.text("Combo1"), QString("r1"));
        press("cmdadd");
        // Add was pressed at record 1 of 2, yet the blank record goes to the end of the file: 3 ×
        // 480 bytes.
        QCOMPARE(file_bytes().size(), 3 * 480);
        QCOMPARE(v.text("Combo1"), QString());
        press("cmdexit");
        // The test runs no event loop of its own that would carry out a deferred deletion, so it
        // is sent by hand before loaded() is asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!v.steel->slab().loaded());
    }

    void deleteDeclinedChangesNothing() {
        formtest::InTempDir dir;
        put_file(numbered_file({1, 2}));
        formtest::Messages messages;
        // The one prepared answer says no to the question. Where a test prepares none, as in
        // deleteKeepsTheOtherRecords, the deletion goes ahead.
        messages.answers = {false};
        Vardel v;
        v.type("Combo2", "5");
        v.click("cmddel");
        QCOMPARE(messages.seen.size(), 1);
        QVERIFY(v.focus_in("Combo1"));
        QCOMPARE(v.text("Combo2"), QString("5"));
        // Read while the form is still open: closing it would write the edit in Combo2 back.
        QCOMPARE(file_bytes(), numbered_file({1, 2}));
    }

    void longTextsAreCutToFortyCharacters() {
        formtest::InTempDir dir;
        Vardel v;
        const QString text45 = "123456789012345678901234567890123456789012345";
        v.type("Combo1", text45);
        v.click("cmdadd");
        v.click("cmdprevious");
        QCOMPARE(v.text("Combo1"), text45.left(40));
        // Byte 41 is the first of the field of Combo2, which was left empty. A blank there shows
        // that the last five characters were dropped and did not run into the next field.
        QCOMPARE(file_bytes().left(41), text45.left(40).toLatin1() + ' ');
    }

    void arabicTextsAreStoredInTheArabicCodePage() {
        formtest::InTempDir dir;
        Vardel v;
        v.type("Combo1", "بلاطة ٥");
        v.click("cmdadd");
        // The five letters are one byte each in Windows-1256. That code page has no Arabic-Indic
        // digits, so ٥ is stored as the plain digit 5. The eighth byte is the first blank of the
        // padding.
        QCOMPARE(file_bytes().left(8), QByteArray("\xC8\xE1\xC7\xD8\xC9 5 "));
        v.click("cmdprevious");
        QCOMPARE(v.text("Combo1"), QString("بلاطة 5"));
    }

    // Typed in Arabic digits, the slab is computed from the numbers that its
    // stored texts read back as.
    void arabicDigitsAreComputedAsTheyAreStored() {
        formtest::InTempDir dir;
        Vardel v;
        // The inputs mix two sets of digits, the Arabic-Indic ٥ and the Eastern form in ۴ and ۵,
        // with the Arabic decimal separator ٫. The two diameters are chosen from their lists as
        // plain 10.
        v.type("Combo1", "٥٫٢٥");
        v.type("Combo2", "۴");
        v.type("Combo3", "٠٫١٢");
        v.type("Combo7", "٥");
        v.choose("Combo8", "10");
        v.type("Combo9", "۵");
        v.choose("Combo10", "10");
        v.click("opt(0)");
        v.click("opt1(3)");
        const QStringList computed = box_texts(v);
        // The boxes keep the digits as typed. They turn into plain digits only by way of the file,
        // as the check after Add and Previous shows.
        QCOMPARE(computed.mid(0, 7), QStringList({"٥٫٢٥", "۴", "٠٫١٢", "٥", "10", "۵", "10"}));
        v.click("cmdadd");
        v.click("cmdprevious");
        QCOMPARE(box_texts(v).mid(0, 7), QStringList({"5.25", "4", "0.12", "5", "10", "5", "10"}));
        // The results were computed with framing blanks and are read back without them, so the
        // blanks are taken out of the expected texts.
        QCOMPARE(box_texts(v).mid(7), QStringList(computed.mid(7)).replaceInStrings(" ", ""));
        // Recomputed from the stored texts, the results stay.
        v.type("Combo7", "5");
        // The loaded texts have no framing blanks while those in computed do, so Combo6, txt1 and
        // txt2 can only match if typing in Combo7 computed them anew.
        QCOMPARE(box_texts(v).mid(9), computed.mid(9));
        QCOMPARE(computed[7], QString(" 5.51 "));  // 1.05 × 5.25: the separator was read
    }

    void loadingShowsTheStoredOutputs() {
        formtest::InTempDir dir;
        // The results of record 1 do not fit its inputs on purpose: 1.05 × 5 is 5.25, not 6.50,
        // and 5 × 4 × 0.12 is 2.40, not 9.99. A form that computed while loading would replace
        // them and fail the check.
        put_file(record({"5", "4", "0.12", "5", "10", "5", "10", " 6.50 ", " 4.20 ", " 999.99 ", " 9.99 ", " 99.99 "}) +
                 record({"6", "4", "0.12", "5", "10", "5", "10", "5.25", "4.20", "1.00", "2.00", "3.00"}));
        Vardel v;
        QCOMPARE(box_texts(v), QStringList({"5", "4", "0.12", "5", "10", "5", "10", "6.50", "4.20", "999.99",
                                            "9.99", "99.99"}));
        // Turning the page writes the record even though nothing was typed. Closing the form is
        // different and compares the texts first, see closingWritesBackOnlyEdits.
        v.click("cmdnext");
        QCOMPARE(v.text("Combo1"), QString("6"));
        QCOMPARE(v.text("Combo6"), QString("1.00"));
        QCOMPARE(v.text("txt2"), QString("3.00"));
        // Paging wrote record 1 back as shown, without the framing blanks.
        QCOMPARE(file_bytes().left(480),
                 record({"5", "4", "0.12", "5", "10", "5", "10", "6.50", "4.20", "999.99", "9.99", "99.99"}));
    }

    void optionsStayWhileRecordsChange() {
        formtest::InTempDir dir;
        put_file(numbered_file({1, 2}));
        Vardel v;
        v.click("opt(2)");
        // Choosing opt(2) brings up the dialog L11, which is closed before the page is turned.
        vtest::open_dialog("L11")->close();
        v.click("cmdnext");
        // A record consists of the twelve texts and has no field for the option, so loading
        // another record has nothing to set it from and the choice stays.
        QVERIFY(qobject_cast<QPushButton*>(v.box("opt(2)"))->isChecked());
    }

    // Closing writes the record shown back only when a text differs from
    // what was last read or written.
    void closingWritesBackOnlyEdits() {
        // Quit leaves the form open until Vardel itself goes at the end of the block, Exit presses
        // the form's own button and CloseBox closes its window.
        enum Close { Quit, Exit, CloseBox };
        const struct { const char* typed; Close how; bool written; } rows[] = {
            {nullptr, Quit, false}, {nullptr, Exit, false}, {"7", Quit, true}, {"7", Exit, true},
            {"7", CloseBox, true},
        };
        // The framing blanks make a needless write visible: the form would store the results
        // without them, and the bytes would differ although no text was edited.
        const QByteArray stored = record({"5", "4", "0.12", "5", "10", "5", "10", " 5.25 ", " 4.20 ", " 133.08 ",
                                          " 2.40 ", " 55.45 "});
        for (const auto& r : rows) {
            formtest::InTempDir dir;
            put_file(stored + numbered(2));
            {
                // Vardel lives in a block of its own because with Quit the writing happens as it
                // is destroyed. The file may be read only after that.
                Vardel v;
                if (r.typed) v.type("txt2", r.typed);  // a box without events: nothing recomputes
                if (r.how == Exit) v.click("cmdexit");
                if (r.how == CloseBox) v.steel->slab().window()->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (r.how != Quit) QVERIFY(!v.steel->slab().loaded());
            }
            if (!r.written) {
                QCOMPARE(file_bytes(), stored + numbered(2));
            } else {
                // One edited box causes the whole record to be written, so the other results lose
                // their framing blanks as well. Record 2 keeps its bytes.
                QCOMPARE(file_bytes(), record({"5", "4", "0.12", "5", "10", "5", "10", "5.25", "4.20", "133.08",
                                               "2.40", "7"}) +
                                           numbered(2));
            }
        }
    }

    void oneHandleAtATime() {
        formtest::InTempDir dir;
        put_file(numbered_file({1, 2, 3}));
        formtest::Messages messages;
        Vardel v;
        v.click("cmdexit");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The slab form is opened a second time through its toolbar button, after the first one
        // was unloaded.
        formtest::click(v.steel->findChild<QToolBar*>("Toolbar1")->widgetForAction(
            v.steel->findChild<QAction*>("Toolbar1(4)")));
        // v.slab still refers to the form that was deleted, so it has to be looked up again before
        // v.text or v.click uses it.
        v.slab = formtest::find<formkit::Form>("slab", v.steel);
        QCOMPARE(v.text("Combo1"), QString("r1"));
        v.click("cmdnext");
        v.click("cmddel");
        // Deleting puts all.tmp in the place of all.rnf, a step that a handle left open by the
        // first form could block on Windows.
        QCOMPARE(file_bytes(), numbered_file({1, 3}));
        QCOMPARE(v.text("Combo1"), QString("r3"));
    }

    void fileFailuresWarnAndKeepEverything() {
        using F = vtest::FailingFiles;
        // Each row lets one kind of call fail under one button. The prompt names the step that
        // failed and then what was not done; a full disk and a refused permission add their reason
        // after the colon, while EIO adds none.
        const struct { F::Call call; const char* command; int error; QString says; } rows[] = {
            {F::Write, "cmdnext", EIO, "تعذرت الكتابة فى ملف البلاطات all.rnf\nلم تحفظ بيانات هذه البلاطة"},
            {F::Write, "cmdadd", ENOSPC,
             "تعذرت الكتابة فى ملف البلاطات all.rnf : القرص ممتلئ\nلم تحفظ بيانات هذه البلاطة"},
            {F::Write, "cmddel", EIO, "تعذرت الكتابة فى الملف المؤقت all.tmp\nلم تحذف بيانات هذه البلاطة"},
            {F::Sync, "cmddel", EIO, "تعذر حفظ الملف المؤقت all.tmp على القرص\nلم تحذف بيانات هذه البلاطة"},
            {F::Rename, "cmddel", EIO, "تعذر وضع الملف all.tmp مكان ملف البلاطات all.rnf\nلم تحذف بيانات هذه البلاطة"},
            {F::Open, "cmddel", EACCES,
             "تعذر انشاء الملف المؤقت all.tmp او فتح ملف البلاطات all.rnf : لا يسمح بالكتابة فى هذا المجلد\n"
             "لم تحذف بيانات هذه البلاطة"},
        };
        for (const auto& r : rows) {
            formtest::InTempDir dir;
            put_file(numbered_file({1, 2, 3}));
            F files;
            // Handed over before the form starts, so that it opens the file through this object.
            // The failure is switched on only after the record is loaded and edited, which keeps
            // the start itself undisturbed.
            vardel::SlabForm::use_file_system(&files);
            formtest::Messages messages;
            Vardel v;
            v.type("Combo2", "typed");
            const QStringList shown = box_texts(v);
            files.failing = r.call;
            files.error = r.error;
            v.click(r.command);
            files.failing = F::None;
            QVERIFY(v.focus_in("Combo1"));
            // The last message is taken because Delete asks its question before the warning
            // appears.
            const formkit::Message& m = messages.seen.last();
            QCOMPARE(m.kind, formkit::Message::Warning);
            QCOMPARE(m.title, QString("ملف البلاطات"));
            QCOMPARE(m.prompt, r.says);
            QCOMPARE(file_bytes(), numbered_file({1, 2, 3}));
            QVERIFY(!QFile::exists("all.tmp"));
            QCOMPARE(box_texts(v), shown);
            // Still at record 1, and the file works again.
            messages.seen.clear();
            v.click("cmdprevious");
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].prompt, beginning_of_file);
            v.click("cmdnext");
            QCOMPARE(v.text("Combo1"), QString("r2"));
            // Bytes 40 to 79 are the second field of record 1, the one of Combo2. The edit
            // survived the failure and is saved by this page turn.
            QCOMPARE(file_bytes().mid(40, 40), QByteArray("typed").leftJustified(40, ' '));
        }
    }

    // The record shown was saved, but the file could not grow by a blank one.
    void addThatCannotGrowTheFileSaysWhatWasSaved() {
        formtest::InTempDir dir;
        put_file(numbered_file({1, 2, 3}));
        vtest::FailingFiles files;
        vardel::SlabForm::use_file_system(&files);
        formtest::Messages messages;
        Vardel v;
        v.type("Combo2", "typed");
        const QStringList shown = box_texts(v);
        files.failing = vtest::FailingFiles::Write;
        files.error = ENOSPC;
        // Writes fail from byte 3 × 480 = 1440 on. Record 1 at byte 0 can still be saved, while
        // the blank record that would start at 1440 cannot.
        files.writes_from = 3 * 480;
        v.click("cmdadd");
        files.failing = vtest::FailingFiles::None;
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].kind, formkit::Message::Warning);
        QCOMPARE(messages.seen[0].prompt, QString("تعذرت الكتابة فى ملف البلاطات all.rnf : القرص ممتلئ\n"
                                                  "حفظت بيانات هذه البلاطة ولم تضف بلاطة جديدة"));
        QVERIFY(v.focus_in("Combo1"));
        QCOMPARE(box_texts(v), shown);
        // The failed growth must not leave part of a fourth record behind, since the size of the
        // file decides the number of records.
        QCOMPARE(file_bytes().size(), 3 * 480);
        QCOMPARE(file_bytes().mid(40, 40), QByteArray("typed").leftJustified(40, ' '));
        v.click("cmdprevious");  // still record 1 of 3
        QCOMPARE(messages.seen.last().prompt, beginning_of_file);
    }

    // A file that may not be written: shown and paged after one warning;
    // Add, Delete and the write-back each say that nothing was saved.
    void aReadOnlyFileIsShownAndPaged() {
        const struct { int error; QString file; } rows[] = {
            {EACCES, "ملف البلاطات all.rnf للقراءة فقط"},
            {EROFS, "ملف البلاطات all.rnf على قرص للقراءة فقط"},
        };
        for (const auto& r : rows) {
            formtest::InTempDir dir;
            put_file(numbered_file({1, 2}));
            vtest::FailingFiles files;
            // Set before the form starts, because the one warning about the file belongs to the
            // opening.
            files.refuse_writing = r.error;
            vardel::SlabForm::use_file_system(&files);
            formtest::Messages messages;
            Vardel v;
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].kind, formkit::Message::Warning);
            QCOMPARE(messages.seen[0].title, QString("ملف البلاطات"));
            QCOMPARE(messages.seen[0].prompt, r.file + "\nتعرض البلاطات ولا يمكن حفظ التعديلات");
            QCOMPARE(v.text("Combo1"), QString("r1"));
            v.type("Combo2", "typed");
            v.click("cmdnext");
            QCOMPARE(v.text("Combo1"), QString("r2"));
            v.click("cmdprevious");
            // With a file that cannot be written, turning the page drops the typed text without a
            // message, and the stored one is back on return.
            QCOMPARE(box_texts(v)[1], QString("r1w"));
            QCOMPARE(messages.seen.size(), 1);

            v.click("cmdadd");
            QCOMPARE(messages.seen.last().prompt, r.file + "\nلم تحفظ بيانات هذه البلاطة");
            v.click("cmddel");
            QCOMPARE(messages.seen.last().prompt, r.file + "\nلم تحذف بيانات هذه البلاطة");
            QCOMPARE(v.text("Combo1"), QString("r1"));
            // Typed again because the earlier edit was lost with the page turn. Without a
            // difference to what was read, closing has nothing to write and would give no warning.
            v.type("Combo2", "typed");
            const int before_quit = messages.seen.size();
            v.quit();
            QCOMPARE(messages.seen.size(), before_quit + 1);
            QCOMPARE(messages.seen.last().prompt, r.file + "\nلم تحفظ بيانات هذه البلاطة");
            QCOMPARE(file_bytes(), numbered_file({1, 2}));
            QVERIFY(!QFile::exists("all.tmp"));
        }
    }

    // An all.tmp that may hold the only copy of records is never removed:
    // the form opens all.rnf, says so once, and deletes nothing.
    void aTempFileThatMayHoldRecordsIsKept() {
        formtest::InTempDir dir;
        // Both files hold records, and different ones, so neither can stand in for the other.
        put_file(numbered_file({3}));
        put_file(numbered_file({1, 2}), "all.tmp");
        formtest::Messages messages;
        Vardel v;
        const QString kept = "ترك الملف all.tmp كما هو لانه قد يحوى بيانات بلاطات غير موجودة فى all.rnf";
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt, kept);
        QCOMPARE(v.text("Combo1"), QString("r3"));
        v.click("cmddel");
        QCOMPARE(messages.seen.last().prompt, kept + "\nلم تحذف بيانات هذه البلاطة");
        // The form is closed before the files are read, so that whatever closing does to them is
        // covered as well.
        v.quit();
        QCOMPARE(file_bytes(), numbered_file({3}));
        QCOMPARE(file_bytes("all.tmp"), numbered_file({1, 2}));
    }

    // An empty all.rnf beside an all.tmp that holds records is the replace
    // an earlier start could not finish: the records are shown.
    void anEmptyFileBesideATempFileIsReplacedByIt() {
        formtest::InTempDir dir;
        put_file({});
        put_file(numbered_file({1, 2}), "all.tmp");
        formtest::Messages messages;
        Vardel v;
        // The records are brought back without a word to the user, and all.tmp is gone afterwards
        // because it became all.rnf.
        QVERIFY(messages.seen.isEmpty());
        QCOMPARE(v.text("Combo1"), QString("r1"));
        v.click("cmdnext");
        QCOMPARE(v.text("Combo1"), QString("r2"));
        QVERIFY(!QFile::exists("all.tmp"));
        QCOMPARE(file_bytes(), numbered_file({1, 2}));
    }

    // all.tmp holds the records and whether all.rnf is there cannot be told:
    // no empty all.rnf is made, the start says why, and the next one shows
    // the records.
    void aStartThatCannotTellMakesNoEmptyFile() {
        formtest::InTempDir dir;
        put_file(numbered_file({1, 2}), "all.tmp");
        struct Unsure : fileio::FileSystem {
            fileio::Presence presence(const std::string& path) override {
                // The comma sets errno first and then returns Unknown. Other paths, all.tmp among
                // them, get the real answer, so the form does learn that the temporary file is
                // there.
                if (path.ends_with(slabfile::file_name)) return errno = EIO, fileio::Presence::Unknown;
                return FileSystem::presence(path);
            }
        } unsure;
        vardel::SlabForm::use_file_system(&unsure);
        {
            formtest::Messages messages;
            Vardel v;
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].prompt,
                     QString("ترك الملف all.tmp كما هو لانه قد يحوى بيانات بلاطات غير موجودة فى all.rnf\n"
                             "لا يمكن حفظ بيانات البلاطات"));
            QCOMPARE(box_texts(v), QStringList(12, QString()));
            // An edit is left pending so that closing has something to write; even then no all.rnf
            // may appear.
            v.type("Combo1", "typed");
            v.quit();
        }
        QVERIFY(!QFile::exists("all.rnf"));
        QCOMPARE(file_bytes("all.tmp"), numbered_file({1, 2}));
        // With the real file system back, all.rnf is known to be absent, and the second start can
        // put all.tmp in its place.
        vardel::SlabForm::use_file_system(nullptr);
        formtest::Messages messages;
        Vardel v;
        QCOMPARE(v.text("Combo1"), QString("r1"));
        QCOMPARE(file_bytes(), numbered_file({1, 2}));
        QVERIFY(!QFile::exists("all.tmp"));
    }

    // An all.tmp that is no regular file (a folder; on Linux a FIFO, which
    // would make a reading open wait for a writer) is left as it is: said
    // once, and a deletion says it again; the records are used.
    void aTempFileThatIsNoFileIsLeftAlone() {
        const QString unusable = "ترك الملف all.tmp كما هو لانه ليس ملفاً عادياً";
        for (const bool fifo : {false, true}) {
#ifdef _WIN32
            if (fifo) continue;
#endif
            formtest::InTempDir dir;
            put_file(numbered_file({1, 2}));
#ifndef _WIN32
            if (fifo) QCOMPARE(mkfifo("all.tmp", 0666), 0);
#endif
            if (!fifo) QVERIFY(QDir().mkdir("all.tmp"));
            formtest::Messages messages;
            Vardel v;
            QCOMPARE(messages.seen.size(), 1);
            QCOMPARE(messages.seen[0].prompt, unusable);
            QCOMPARE(v.text("Combo1"), QString("r1"));
            v.click("cmddel");
            QCOMPARE(messages.seen.last().prompt, unusable + "\nلم تحذف بيانات هذه البلاطة");
            v.type("Combo2", "typed");
            // Only deleting needs the name all.tmp. Saving by a page turn writes straight into
            // all.rnf and goes on working.
            v.click("cmdnext");
            QCOMPARE(v.text("Combo1"), QString("r2"));
            QCOMPARE(file_bytes().mid(40, 40), QByteArray("typed").leftJustified(40, ' '));
            QVERIFY(QFileInfo("all.tmp").exists() && !QFileInfo("all.tmp").isFile());
        }
    }

#ifndef _WIN32
    // A FIFO named all.rnf: refused at once, and the form works without a file.
    void aRecordFileThatIsAFifoIsRefused() {
        formtest::InTempDir dir;
        // Nobody writes to this FIFO, so a form that waited for a writer would hang the test here.
        QCOMPARE(mkfifo("all.rnf", 0666), 0);
        formtest::Messages messages;
        Vardel v;
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].prompt,
                 QString("تعذر فتح ملف البلاطات all.rnf او انشاؤه فى المجلد الحالى : ليس ملفاً عادياً\n"
                         "لا يمكن حفظ بيانات البلاطات"));
        QCOMPARE(box_texts(v), QStringList(12, QString()));
    }
#endif

    void withoutAFileTheFormStillWorks() {
        formtest::InTempDir dir;
        vtest::FailingFiles files;
        files.failing = vtest::FailingFiles::Open;
        files.error = EACCES;
        vardel::SlabForm::use_file_system(&files);
        formtest::Messages messages;
        Vardel v;
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(messages.seen[0].kind, formkit::Message::Warning);
        QCOMPARE(messages.seen[0].prompt,
                 QString("تعذر فتح ملف البلاطات all.rnf او انشاؤه فى المجلد الحالى : لا يسمح بالكتابة فى هذا المجلد\n"
                         "لا يمكن حفظ بيانات البلاطات"));
        QCOMPARE(box_texts(v), QStringList(12, QString()));
        v.type_example();
        v.click("opt(0)");
        v.click("opt1(3)");
        // Computing does not depend on the file: 133.08 / 2.40 = 55.45, shown with its framing
        // blanks.
        QCOMPARE(v.text("txt2"), QString(" 55.45 "));
        v.click("cmdadd");
        QCOMPARE(messages.seen.size(), 2);
        const QString not_open = "ملف البلاطات all.rnf غير مفتوح\nلم تحفظ بيانات هذه البلاطة";
        QCOMPARE(messages.seen[1].prompt, not_open);
        // The failed Add leaves the texts in their boxes instead of going on to a blank record, so
        // the work stays visible.
        QCOMPARE(v.text("Combo1"), QString("5"));
        v.quit();  // the edits cannot be written back: said, not hidden
        QCOMPARE(messages.seen.size(), 3);
        QCOMPARE(messages.seen[2].prompt, not_open);
        QVERIFY(!QFile::exists("all.rnf"));
    }
};

QTEST_MAIN(SlabRecordsTest)
#include "slab_records_test.moc"
