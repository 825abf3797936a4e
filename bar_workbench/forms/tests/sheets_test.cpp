#include <QTest>
class VardelSheetsTest : public QObject {
    Q_OBJECT
};
QTEST_MAIN(VardelSheetsTest)
#include "sheets_test.moc"
