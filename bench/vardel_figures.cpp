// Vardel's in-process figures, each printed as milliseconds on one line.
// Run in a directory of its own (all.rnf lies there):
//   vardel_figures keystroke N  median of N keystrokes in the beam form's B1
//                               box (Combo13) of the worked beam
//   vardel_figures next N       median of N clicks of Next from record 1
//   vardel_figures delete       one deletion of record 1, answered Yes
#include "events.h"
#include "form.h"
#include "formtest.h"
#include "platform.h"
#include "steel_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// sendEvent delivers at once instead of queueing, so the widget's handlers have run by the time
// this returns and their work falls inside the measured time.
void key(QWidget* w, Qt::Key k, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Takes a copy because nth_element reorders it. The list must not be empty; with an even count the
// upper middle value is returned, 3 for 1, 2, 3, 4.
double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Counts only what f does before it returns; events it merely posts are left to the processEvents
// call after each round.
template <class F>
double timed(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    formkit::prepare_application();
    const QString mode = argc >= 2 ? QString(argv[1]) : QString();
    // A missing, unreadable or non-positive count becomes 1, so the median has at least one value.
    const int n = argc >= 3 ? std::max(1, QString(argv[2]).toInt()) : 1;
    vardel::SteelWindow* steel = vardel::start_up();
    formtest::activate(steel);
    // Handles what start-up left in the queue, so that it is not charged to the first measurement.
    QCoreApplication::processEvents();
    std::vector<double> ms;

    if (mode == "keystroke") {
        steel->beam().maximise();
        auto* beam = formtest::find<formkit::Form>("beam", steel);
        const char* worked[][2] = {{"Combo1", "5"},  {"Combo2", "0.25"}, {"Combo3", "0.6"}, {"Combo13", "0.3"},
                                   {"Combo14", "0.3"}, {"Combo4", "4"},  {"Combo5", "16"},  {"Combo7", "2"},
                                   {"Combo8", "16"}, {"Combo9", "2"},    {"Combo10", "12"}, {"Combo16", "7"},
                                   {"Combo15", "8"}};
        // The worked beam is entered before timing begins, so each measured keystroke meets a
        // filled form.
        for (auto& e : worked) formtest::retype(beam->w(e[0]), e[1]);
        QLineEdit* b1 = beam->combo("Combo13")->lineEdit();
        b1->setFocus();
        // Puts the cursor at the end with nothing selected, so the 5 is added to the text instead
        // of replacing it.
        b1->end(false);
        QCoreApplication::processEvents();
        for (int i = 0; i < n; ++i) {
            ms.push_back(timed([&] {
                // Backspace takes away the 5 of the round before, so the text does not grow with
                // n; the median covers both kinds of keystroke.
                if (i % 2 == 0) key(b1, Qt::Key_5, "5");
                else key(b1, Qt::Key_Backspace, QString());
            }));
            QCoreApplication::processEvents();
        }
    } else if (mode == "next") {
        auto* slab = formtest::find<formkit::Form>("slab", steel);
        QWidget* next = slab->w("cmdnext");
        for (int i = 0; i < n; ++i) {
            ms.push_back(timed([&] { formtest::click(next); }));
            QCoreApplication::processEvents();
        }
    } else if (mode == "delete") {
        auto* slab = formtest::find<formkit::Form>("slab", steel);
        // Must be set before the click: it answers the yes/no question in place of a user, and any
        // other kind of message with false.
        formkit::set_message_responder([](const formkit::Message& m) { return m.kind == formkit::Message::YesNo; });
        ms.push_back(timed([&] { formtest::click(slab->w("cmddel")); }));
    } else {
        QTextStream(stderr) << "usage: vardel_figures keystroke N | next N | delete\n";
        return 2;
    }
    // In delete mode there is one value, and its median is the value itself.
    QTextStream(stdout) << QString::number(median(ms), 'f', 4) << "\n";
    steel->close();
    delete steel;
    return 0;
}
