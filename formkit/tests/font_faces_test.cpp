// The faces the forms keep draw every character exactly as all installed
// faces would: the probe's two lists are the same line for line.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class FontFacesTest : public QObject {
    Q_OBJECT
    static QStringList probe(const char* mode, const QString& fontconfig_file = {}) {
        QProcess p;
        if (!fontconfig_file.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("FONTCONFIG_FILE", fontconfig_file);
            p.setProcessEnvironment(env);
        }
        p.start(QStringLiteral(FONT_FACES_PROBE), {QString::fromLatin1(mode)});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
private slots:
    void sameFacesAsWithEveryInstalledFace() {
        const QStringList all = probe("system"), kept = probe("forms");
        QVERIFY(all.size() > 100);
        QCOMPARE(kept.size(), all.size());
        // First line: how many families Qt sees; fewer, or the test proves nothing.
        QVERIFY2(kept[0].section(' ', 1).toInt() < all[0].section(' ', 1).toInt(),
                 qPrintable(kept[0] + " / " + all[0]));
        for (qsizetype i = 1; i < all.size(); ++i) QCOMPARE(kept[i], all[i]);
    }

    // Without one of the faces the forms draw with (Amiri hidden here), every
    // installed face stays: the same families, the same faces.
    void everyFaceStaysWhenOneIsMissing() {
        if (!QFile::exists("/etc/fonts/fonts.conf")) QSKIP("no system font configuration at /etc/fonts");
        QTemporaryDir dir;
        QFile conf(dir.filePath("fonts.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("<?xml version=\"1.0\"?><fontconfig><include>/etc/fonts/fonts.conf</include>"
                   "<selectfont><rejectfont><pattern><patelt name=\"family\"><string>Amiri</string></patelt>"
                   "</pattern></rejectfont></selectfont></fontconfig>");
        conf.close();
        const QStringList all = probe("system", conf.fileName()), kept = probe("forms", conf.fileName());
        QVERIFY(all.size() > 100);
        QCOMPARE(kept, all);
    }
};

QTEST_GUILESS_MAIN(FontFacesTest)
#include "font_faces_test.moc"
