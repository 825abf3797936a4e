// The faces the forms keep draw every character exactly as all installed
// faces would: the probe's two lists are the same line for line.
#include <QProcess>
#include <QTest>

class FontFacesTest : public QObject {
    Q_OBJECT
    static QStringList probe(const char* mode) {
        QProcess p;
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
};

QTEST_GUILESS_MAIN(FontFacesTest)
#include "font_faces_test.moc"
