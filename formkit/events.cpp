#include "events.h"

#include "numtext.h"
#include "whole_text.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QVariant>

namespace formkit {

ChoiceCombo::ChoiceCombo(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this](int) {
        if (!typed_key_) emit chosen();
    });
}

// Qt makes the drop-down list of a box whose font changes, though it may
// never be opened (a list view, its scroll bars and delegates, and their
// code paged in). A new box has no list yet; it gets its own, in the box's
// font, when it first needs one.
ChoiceCombo::ChoiceCombo(QWidget* parent, const QFont& font, QCompleter* placeholder) : ChoiceCombo(parent) {
    born_ = true;
    setFont(font);
    born_ = false;
    if (!placeholder) return;
    // setEditable makes a completer for the box, which the forms do without,
    // and the drop-down list at once. A line edit that comes with a
    // completer gets none, and an editable box makes its own list, as an
    // editable box's, when it first needs one.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    edit->setCompleter(placeholder);
    setLineEdit(edit);
    setCompleter(nullptr);
}

void ChoiceCombo::changeEvent(QEvent* e) {
    if (born_ && e->type() == QEvent::FontChange) return QWidget::changeEvent(e);
    QComboBox::changeEvent(e);
}

// An editable box turns Return (and Tab, on leaving) on a text that matches
// an item into `activated`; those are typing, not choices from the list.
void ChoiceCombo::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    const bool typing = isEditable() && (k == Qt::Key_Return || k == Qt::Key_Enter ||
                                         k == Qt::Key_Tab || k == Qt::Key_Backtab);
    typed_key_ = typing;
    QComboBox::keyPressEvent(e);
    typed_key_ = false;
}

void ChoiceCombo::focusOutEvent(QFocusEvent* e) {
    typed_key_ = isEditable();
    QComboBox::focusOutEvent(e);
    typed_key_ = false;
}

namespace {

// Holds a handler for a control that has no signal of its own for it.
class HandlerHolder : public QObject {
public:
    HandlerHolder(QObject* owner, Handler fn) : QObject(owner), fn_(std::move(fn)) {
        setObjectName(QStringLiteral("formkit-click"));
    }
    void run() { if (fn_) fn_(); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            run();
        return false;
    }
private:
    Handler fn_;
};

HandlerHolder* holder(const QObject* w) {
    return w->findChild<HandlerHolder*>(QStringLiteral("formkit-click"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void on_change(QLineEdit* box, Handler fn) {
    QObject::connect(box, &QLineEdit::textChanged, box, [fn](const QString&) { fn(); });
}

void on_change(QComboBox* box, Handler fn) {
    if (box->isEditable())
        QObject::connect(box, &QComboBox::editTextChanged, box, [fn](const QString&) { fn(); });
    else
        QObject::connect(box, &QComboBox::currentTextChanged, box, [fn](const QString&) { fn(); });
}

void on_click(QAbstractButton* button, Handler fn) {
    auto* h = new HandlerHolder(button, std::move(fn));
    QObject::connect(button, &QAbstractButton::clicked, h, [button, h] {
        button->setProperty("toggleValue", button->isChecked() ? 1 : 0);
        h->run();
    });
}

void on_click(ChoiceCombo* list, Handler fn) {
    QObject::connect(list, &ChoiceCombo::chosen, list, [fn] { fn(); });
}

void on_click(QLabel* label, Handler fn) {
    auto* h = new HandlerHolder(label, std::move(fn));
    label->installEventFilter(h);
}

void on_timer(QTimer* timer, Handler fn) {
    QObject::connect(timer, &QTimer::timeout, timer, [fn] { fn(); });
}

int toggle_value(const QAbstractButton* toggle) {
    QVariant v = toggle->property("toggleValue");
    if (v.isValid()) return v.toInt();
    return toggle->isChecked() ? 1 : 0;
}

void set_toggle_value(QAbstractButton* toggle, int value) {
    const int before = toggle_value(toggle);
    toggle->setProperty("toggleValue", value);
    toggle->setChecked(value == 1);
    if (before != value)
        if (auto* h = holder(toggle)) h->run();
}

QString text(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    return {};
}

void set_text(QWidget* w, const QString& t) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) { e->setText(t); return; }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) { c->setEditText(t); return; }
        c->setCurrentIndex(c->findText(t));
        return;
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(t);
        refit(l);  // boxes refit as their text changes; a label says nothing
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
}

std::string utf8(const QString& s) { return s.toStdString(); }

double leading(const QWidget* w) { return numtext::leading_number(utf8(text(w))); }

std::optional<double> strict(const QWidget* w) { return numtext::strict_number(utf8(text(w))); }

void focus(QWidget* w, bool select_all) {
    w->setFocus(Qt::OtherFocusReason);
    if (!select_all) return;
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->selectAll();
}

}  // namespace formkit
