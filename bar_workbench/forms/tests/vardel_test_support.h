// What the Vardel form tests share: the program started as main starts it,
// in a temporary directory of its own, and the slab form's boxes by name.
#pragma once

#include "cutting_list.h"
#include "events.h"
#include "form.h"
#include "formtest.h"
#include "record_file.h"
#include "steel_window.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <utility>

namespace vtest {

inline QByteArray file_bytes(const QString& name = "all.rnf") {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

inline void put_file(const QByteArray& bytes, const QString& name = "all.rnf") {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write test file");
    f.write(bytes);
}

// A stored record of ASCII texts: twelve fields of 40 bytes, blank-padded.
inline QByteArray record(std::initializer_list<const char*> texts) {
    QByteArray r;
    for (const char* t : texts) r += QByteArray(t).leftJustified(40, ' ', true);
    while (r.size() < 480) r += QByteArray(40, ' ');
    return r;
}

// A dialog window that is open (not one closed and awaiting deletion).
inline formkit::Form* open_dialog(const QString& name) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return qobject_cast<formkit::Form*>(w);
    return nullptr;
}

// Vardel as main starts it: Steel maximised, the slab form maximised with
// record 1 of all.rnf in the current directory.
class Vardel {
public:
    Vardel() {
        steel = vardel::start_up();
        formtest::activate(steel);
        slab = formtest::find<formkit::Form>("slab", steel);
    }
    ~Vardel() { quit(); }
    // Closes the main window, as the user ends the program.
    void quit() {
        if (!steel) return;
        steel->close();
        delete steel.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget* box(const char* name) const {
        QWidget* w = slab->w(name);
        if (!w) throw std::runtime_error(std::string("no control named ") + name);
        return w;
    }
    QString text(const char* name) const { return formkit::text(box(name)); }
    void type(const char* name, const QString& s) { formtest::retype(box(name), s); }
    void click(const char* name) { formtest::click(box(name)); }
    void choose(const char* name, const QString& item) {
        formtest::choose(qobject_cast<QComboBox*>(box(name)), item);
    }
    bool focus_in(const char* name) const { return QApplication::focusWidget() == box(name); }

    // Types the slab of the worked examples: 5 x 4 x 0.12 m, five bars of
    // 10 mm each way.
    void type_example() {
        type("Combo1", "5");
        type("Combo2", "4");
        type("Combo3", "0.12");
        type("Combo7", "5");
        choose("Combo8", "10");
        type("Combo9", "5");
        choose("Combo10", "10");
    }
    // Types into a dialog's box and presses its OK.
    static void answer(formkit::Form* dialog, std::initializer_list<QString> spans) {
        const char* boxes[] = {"Combo1", "Combo2"};
        int i = 0;
        for (const QString& s : spans) formtest::retype(dialog->w(boxes[i++]), s);
        formtest::click(dialog->w("cmd1"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPointer<vardel::SteelWindow> steel;
    formkit::Form* slab = nullptr;
};

// A file layer that fails one chosen kind of call once armed.
class FailingFiles : public fileio::FileSystem {
public:
    enum Call { None, Open, Write, Sync, Rename };
    Call failing = None;
    int error = EIO;
    std::int64_t writes_from = 0;  // writes at lower offsets still succeed
    int refuse_writing = 0;        // errno of every open for writing, when set

    int open(const std::string& path, int flags, int mode) override {
        if (failing == Open) return fail();
        if (refuse_writing && (flags & (O_WRONLY | O_RDWR))) {
            errno = refuse_writing;
            return -1;
        }
        return FileSystem::open(path, flags, mode);
    }
    std::int64_t pwrite(int fd, const void* buf, std::size_t n, std::int64_t at) override {
        if (failing == Write && at >= writes_from) return fail();
        return FileSystem::pwrite(fd, buf, n, at);
    }
    int fsync(int fd) override {
        if (failing == Sync) return fail();
        return FileSystem::fsync(fd);
    }
    int rename(const std::string& from, const std::string& to) override {
        if (failing == Rename) return fail();
        return FileSystem::rename(from, to);
    }

private:
    int fail() {
        errno = error;
        return -1;
    }
};

// Chooses an item of a menu of the menu bar with the mouse, as a user does.
inline void choose_menu(const Vardel& v, const char* menu_name, const char* item) {
    QMenuBar* bar = v.steel->menuBar();
    auto* menu = v.steel->findChild<QMenu*>(menu_name);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    auto* action = v.steel->findChild<QAction*>(item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
    QCoreApplication::processEvents();
}

// The cutting list, opened from the Reports menu.
inline vardel::CuttingListDialog* open_list(const Vardel& v) {
    choose_menu(v, "mnureports", "mnucutting");
    return qobject_cast<vardel::CuttingListDialog*>(open_dialog("cuttinglist"));
}

// The worked beam of the form tests, typed into the open beam form: 5 m
// span, 16 mm bottom and top bars, 12 mm bent-up bars, stirrups of 8 mm.
inline formkit::Form* type_beam_example(const Vardel& v) {
    v.steel->button_click(2);
    auto* beam = formtest::find<formkit::Form>("beam", v.steel);
    const std::pair<const char*, const char*> typed[] = {
        {"Combo1", "5"},  {"Combo2", "0.25"}, {"Combo3", "0.6"}, {"Combo13", "0.3"}, {"Combo14", "0.3"},
        {"Combo4", "4"},  {"Combo5", "16"},   {"Combo7", "2"},   {"Combo8", "16"},   {"Combo9", "2"},
        {"Combo10", "12"}, {"Combo16", "7"},  {"Combo15", "8"},
    };
    for (const auto& [box, text] : typed) formtest::retype(beam->w(box), text);
    formtest::click(beam->w("opt(0)"));
    return beam;
}

}  // namespace vtest
