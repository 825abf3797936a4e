// The floor the programs are measured against: a bare Qt MDI main window,
// right to left and maximised, with one maximised child form of twelve boxes.
//   bench_floor              start (ended by the benchquit plugin)
//   bench_floor keystroke N  median milliseconds of N keystrokes in box 1
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include <QKeyEvent>

static void key(QWidget* w, Qt::Key k, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    auto* form = new QWidget;
    std::vector<QLineEdit*> boxes;
    for (int i = 0; i < 12; ++i) {
        auto* box = new QLineEdit(form);
        box->setObjectName(QString("txt%1").arg(i + 1));
        box->setGeometry(20 + (i % 3) * 140, 20 + (i / 3) * 40, 120, 28);
        boxes.push_back(box);
    }
    QMdiSubWindow* child = area->addSubWindow(form);
    if (QScreen* s = QGuiApplication::primaryScreen()) main.setGeometry(s->availableGeometry());
    main.showMaximized();
    child->showMaximized();
    if (argc >= 3 && QString(argv[1]) == "keystroke") {
        const int n = std::max(1, QString(argv[2]).toInt());
        QLineEdit* box = boxes[0];
        box->setFocus();
        QCoreApplication::processEvents();
        std::vector<double> ms;
        for (int i = 0; i < n; ++i) {
            QElapsedTimer t;
            t.start();
            if (i % 2 == 0) key(box, Qt::Key_5, "5");
            else key(box, Qt::Key_Backspace, QString());
            ms.push_back(t.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
        }
        std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
        QTextStream(stdout) << QString::number(ms[ms.size() / 2], 'f', 4) << "\n";
        return 0;
    }
    return app.exec();
}
