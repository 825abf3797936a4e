// How the forms' events map onto Qt: the one place that knows it.
//
//  Change  - a box's text really changed, by the user or by the program,
//            raised before the write returns (textChanged / editTextChanged).
//  Click   - a button pressed by the user; an item chosen from a list;
//            a label clicked; a toggle whose value the program set.
#pragma once

#include <QComboBox>
#include <QString>

#include <functional>
#include <string>

class QAbstractButton;
class QCompleter;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;

namespace formkit {

// A combo box whose `chosen` says that the user picked an item from its
// list (mouse or keys in the open list, arrow keys on the closed box), never
// that Return or Tab was pressed on a typed text that matches an item.
class ChoiceCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceCombo(QWidget* parent = nullptr);
    // A box with its font from the start; with `placeholder`, an editable
    // one without a completer (the placeholder is only lent to it).
    ChoiceCombo(QWidget* parent, const QFont& font, QCompleter* placeholder = nullptr);
signals:
    void chosen();
protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
private:
    bool typed_key_ = false;
    bool born_ = false;
};

using Handler = std::function<void()>;

void on_change(QLineEdit* box, Handler fn);
void on_change(QComboBox* box, Handler fn);
void on_click(QAbstractButton* button, Handler fn);
void on_click(ChoiceCombo* list, Handler fn);
void on_click(QLabel* label, Handler fn);
// Timer: one tick of a running timer.
void on_timer(QTimer* timer, Handler fn);

// Value of a toggle: 0 off, 1 on, 2 greyed (a design value only).
int toggle_value(const QAbstractButton* toggle);
// Sets the value as the program does; a change raises the toggle's Click.
void set_toggle_value(QAbstractButton* toggle, int value);

// The text a user reads in a box, label or button, and writing it.
QString text(const QWidget* w);
void set_text(QWidget* w, const QString& text);

// Numbers in boxes, by the readings both programs share.
double leading(const QWidget* w);          // leading-number reading
std::optional<double> strict(const QWidget* w);  // whole text or nothing
std::string utf8(const QString& s);

// Keyboard focus to a control, with its text selected where it has one.
void focus(QWidget* w, bool select_all = false);

}  // namespace formkit
