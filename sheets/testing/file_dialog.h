// In the tests: the save dialog a step opens, looked at and cancelled, to
// see where it starts. Qt's own dialog only: on the offscreen platform;
// the real Windows platform would show the system's dialog instead.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace filedialog {

struct Seen {
    bool shown = false;
    QString folder;  // where it opened, cleaned
    QString name;    // the file name offered
};

inline bool qt_dialogs() { return QGuiApplication::platformName() != "windows"; }

// Runs `step`, which opens a file dialog; cancels the dialog.
inline Seen cancel_first(const std::function<void()>& step) {
    struct State {
        Seen seen;
        bool over = false;
        std::function<void()> look;
    };
    auto state = std::make_shared<State>();
    std::weak_ptr<State> weak = state;
    state->look = [weak] {
        auto s = weak.lock();
        if (!s || s->over) return;
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(10, s->look);
            return;
        }
        s->seen.shown = true;
        s->seen.folder = QDir::cleanPath(d->directory().absolutePath());
        const QStringList files = d->selectedFiles();
        s->seen.name = files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
        d->reject();
    };
    QTimer::singleShot(0, state->look);
    step();
    state->over = true;
    return state->seen;
}

}  // namespace filedialog
