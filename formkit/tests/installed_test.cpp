// What an installed program does at start: the fonts it brings are
// registered, and a program started in its own folder works elsewhere.
#include "formtest.h"
#include "installed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace formkit;

namespace {

// A font file with Arabic glyphs: from the test fonts folder where the
// platform reads one, else from Debian's package.
QString some_font_file() {
    QStringList candidates{QStringLiteral("/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf")};
    // Put in front, so the test fonts folder wins when both files exist.
    if (qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
        candidates.prepend(qEnvironmentVariable("QT_QPA_FONTDIR") + "/Amiri-Regular.ttf");
    for (const QString& file : candidates)
        if (QFile::exists(file)) return file;
    // Empty tells the caller to skip its test.
    return {};
}

// A failed QVERIFY marks the running test as failed but returns only from here, so the caller goes
// on. The file is closed, and its bytes written out, when `f` goes out of scope.
void put(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// The current folder belongs to the whole process. Slots that enter the program's folder therefore
// keep their results in variables and go back before checking, since a failed check returns from
// the slot at once.
class InstalledTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { formtest::prepare(); }

    void fontsBesideTheProgramAreRegistered() {
        const QString font = some_font_file();
        if (font.isEmpty()) QSKIP("no Amiri font file to copy");
        QTemporaryDir dir;
        QVERIFY(QFile::copy(font, dir.filePath("Amiri-Regular.ttf")));
        // A broken font file and other files are passed over calmly.
        put(dir.filePath("broken.ttf"), QByteArray(4096, 'x'));
        put(dir.filePath("LICENSE.txt"), "licence text");
        // Exactly one family: the broken file and the licence add no entry.
        QCOMPARE(register_fonts_in(dir.path()), QStringList{"Amiri"});
        QVERIFY(register_fonts_in(dir.filePath("missing")).isEmpty());
    }

    // Only path texts are compared, with a trailing slash and a `..` among them; the folder above
    // the program's is not its own and stays.
    void onlyTheProgramsOwnFolderIsLeft() {
        const QString program = QDir::cleanPath(QDir::tempPath() + "/prog/bin");
        const QString docs = QDir::cleanPath(QDir::tempPath() + "/docs");
        const struct {
            QString current, expected;
        } cases[] = {
            {program, docs + "/Vardel"},
            {program + "/", docs + "/Vardel"},
            {program + "/../bin", docs + "/Vardel"},
            {QDir::cleanPath(QDir::tempPath() + "/prog"), QDir::cleanPath(QDir::tempPath() + "/prog")},
            {docs, docs},
        };
        for (const auto& c : cases)
            QCOMPARE(QDir::cleanPath(working_folder(c.current, program, docs, "Vardel")), c.expected);
#ifdef _WIN32
        // Windows paths ignore case, so the upper-case spelling is the same folder.
        QCOMPARE(QDir::cleanPath(working_folder(program.toUpper(), program, docs, "Vardel")), docs + "/Vardel");
#endif
    }

    void startedInItsFolderTheProgramWorksInDocuments() {
        const QString before = QDir::currentPath();
        QTemporaryDir docs;
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
        const bool left = leave_program_folder("Vardel", docs.path());
        const QString now = QDir::currentPath();
        QDir::setCurrent(before);
        QVERIFY(left);
        // QDir values, not strings, so that another spelling of the same folder still matches.
        QCOMPARE(QDir(now), QDir(docs.filePath("Vardel")));

        // Started elsewhere it stays where it is.
        formtest::InTempDir elsewhere;
        // True although nothing was left: the result says that the current folder is fit for work,
        // not that it changed.
        QVERIFY(leave_program_folder("Vardel", docs.path()));
        QCOMPARE(QDir(QDir::currentPath()), QDir(elsewhere.path()));
    }

    void aFolderThatCannotBeMadeKeepsTheCurrentOne() {
        const QString before = QDir::currentPath();
        QTemporaryDir docs;
        // A plain file of that name makes creating the folder fail whatever rights the user has.
        put(docs.filePath("Vardel"), "a file where the folder would be");
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
        const bool left = leave_program_folder("Vardel", docs.path());
        const QString now = QDir::currentPath();
        QDir::setCurrent(before);
        QVERIFY(!left);
        QCOMPARE(QDir(now), QDir(QCoreApplication::applicationDirPath()));
        QVERIFY(!leave_program_folder("Vardel", QString()));
    }
};

QTEST_MAIN(InstalledTest)
#include "installed_test.moc"
