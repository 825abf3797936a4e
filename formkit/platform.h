// What both programs set up once in main (and the form tests in their
// fixture): right-to-left layout and the fonts the forms name.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace formkit {

// Right to left, and every font family the forms name mapped to an
// installed face with Arabic glyphs (metric twins where there are some).
// FormFaces lets Qt see only the faces the forms draw with where that makes
// its font matching cheaper (Linux) and picks the same faces; System keeps
// every installed face (tests compare the two). Call before any font is used.
enum class Fonts { FormFaces, System };
void prepare_application(Fonts fonts = Fonts::FormFaces);

// The beep of the record commands; counted so that tests can see it.
void beep();
int beep_count();

// Message boxes: a warning with an OK button, a piece of information with an
// OK button, and a question with Yes and No and no icon (true for Yes).
struct Message {
    enum Kind { Warning, YesNo, Information } kind;
    QString prompt;
    QString title;
};
void warn(QWidget* parent, const QString& prompt, const QString& title);
bool ask_yes_no(QWidget* parent, const QString& prompt, const QString& title);
void inform(QWidget* parent, const QString& prompt, const QString& title);

// Tests answer the boxes instead of a user: the responder sees each box and
// says Yes (true) or No; without one the real box is shown.
using Responder = std::function<bool(const Message&)>;
void set_message_responder(Responder r);

}  // namespace formkit
