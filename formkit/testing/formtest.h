// The fixture every form test shares: a prepared application, controls found
// by their names, and a user's typing, clicking and choosing as real events.
#pragma once

#include "platform.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QIcon>
#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <stdexcept>

namespace formtest {

// Right to left, fonts and Qt's Arabic texts, as main does; call from initTestCase.
void prepare();

// A control by its objectName, searched in `root` or in every top-level
// window; throws when there is none, so the test fails with its name.
QWidget* find_widget(const QString& name, QObject* root = nullptr);
template <class T = QWidget>
T* find(const QString& name, QObject* root = nullptr) {
    T* t = qobject_cast<T*>(find_widget(name, root));
    if (!t) throw std::runtime_error("control of another kind: " + name.toStdString());
    return t;
}
// Same, but nullptr when there is none.
QWidget* try_find(const QString& name, QObject* root = nullptr);

// Shows a top-level window and waits until it is active (focus works then).
void activate(QWidget* window);

// Typing into a box: one key event per character (Arabic too).
void type(QWidget* box, const QString& text);
// Selects all and deletes it with the keyboard.
void clear(QWidget* box);
void retype(QWidget* box, const QString& text);
// A left-button click in the middle of a control.
void click(QWidget* w);
// Whether `w` is wholly in view in the viewport of the scroll area `area`.
bool in_view(QAbstractScrollArea* area, const QWidget* w);
// Scrolls `area` as a user does, by clicks on its scroll bars beside their
// sliders, towards `w` until it is wholly in view; whether it then is.
bool scroll_to(QAbstractScrollArea* area, const QWidget* w);
// What cuts off the text a text box, editable combo box or label holds, as
// Qt draws it: empty when it shows whole. (A text box shows its first and
// last character inside its contents; a label's text is no wider than them.)
QString cut_off(QWidget* box);
// Writes each of `values` into the result box `box` and checks that it is
// drawn whole, in the box's own place and face and at most its own size, by
// `drawn` (the box, or the line edit of a combo box); the last value is one
// that fits, drawn at the box's own size again. Only `widest` may be too
// wide even at the smallest size: a text box then shows it from its first
// character, with the whole value as its tool tip. `where` names the box.
void check_whole_values(QWidget* box, QWidget* drawn, const QStringList& values, const QString& widest,
                        const QString& where);
// Opens the list of a combo box and clicks the item with that text.
void choose(QComboBox* box, const QString& item);
// The text the user reads.
QString text(const QWidget* w);

// Records the message boxes and answers them; the next answers are taken
// from `answers` (true for Yes), then Yes.
class Messages {
public:
    Messages();
    ~Messages();
    QList<formkit::Message> seen;
    QList<bool> answers;
};

// A temporary directory made the current one for the life of the object.
class InTempDir {
public:
    InTempDir();
    ~InTempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
private:
    QTemporaryDir dir_;
    QString before_;
};

// What is wrong with window icon `name` (none, a size of the installed set
// missing, a blank picture, a picture other than the PNG the build rendered
// from the icon file), or an empty text.
QString icon_fault(const QIcon& icon, const QString& name);

// Saves a picture of a window (for looking at under xvfb-run).
bool screenshot(QWidget* w, const QString& file);

}  // namespace formtest
