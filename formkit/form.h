// Building a form from one table of its controls. Every form of both
// programs is written as such a table (name, kind, place in twips, caption,
// font, colours) and goes through build(); nothing places widgets by hand.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace formkit {

class ChoiceCombo;

// Twips to pixels at 15 twips per pixel (96 dots per inch).
constexpr int px(int twips) { return (twips >= 0 ? twips + 7 : twips - 7) / 15; }

// Windows system colours by their number (Visual Basic's vbDesktop = 1 ...).
QColor sys_color(int index);

struct Font {
    const char* family = "Times New Roman";
    double points = 12;
    bool bold = true;
    bool underline = false;
    bool italic = false;
    QFont font() const;
};

enum class Kind {
    Label,      // QLabel
    TextBox,    // QLineEdit
    EditBox,    // editable QComboBox without items: a typing field
    DropList,   // QComboBox with items, no typing, nothing chosen at start
    DropCombo,  // editable QComboBox with items: a list that also takes typing
    Button,     // QPushButton, not a default button
    Toggle,     // check box drawn as a toggle button (checkable QPushButton)
    Option,     // option button drawn as a push button, exclusive in its group
    Frame,      // plain container; its children name it in `in`
    Shape,      // rectangle, rounded box or oval; no behaviour
    Line,       // a line from (x, y) to (x2, y2); no behaviour
    Picture,    // a picture (QLabel holding a pixmap)
};

enum class Align { Default, Left, Right, Center };

enum class ShapeKind { Rectangle, Rounded, Oval };
enum class Fill { Transparent, Solid, Horizontal, Vertical, Upward, Downward, Cross, DiagonalCross };

struct ShapeLook {
    ShapeKind kind = ShapeKind::Rectangle;
    Fill fill = Fill::Transparent;
    QColor fill_color = Qt::black;
    std::optional<QColor> back;  // opaque background behind the fill pattern
    QColor border = Qt::black;
    int border_width = 1;        // pixels; 0 draws no border
};

struct Ctl {
    QString name;          // objectName, e.g. "txt1", "opt(0)", "Label1(8)"
    Kind kind = Kind::Label;
    int x = 0, y = 0, w = 0, h = 0;  // twips; for a Line: x, y to x2, y2
    QString caption;       // label/button caption, or the initial text of a box
    Font font{};
    const char* in = nullptr;     // name of the frame that holds it, or the form
    Align align = Align::Default;
    std::optional<QColor> fg, bg;
    QStringList items;     // list items of a DropList or DropCombo
    const char* group = nullptr;  // option group (e.g. "opt")
    bool visible = true;
    bool enabled = true;
    bool border = false;   // single border around a label or frame
    bool wrap = false;     // label or button caption wraps
    int x2 = 0, y2 = 0;    // end of a Line, twips
    QColor line_color = Qt::black;
    int line_width = 1;    // pixels
    ShapeLook shape{};
    bool result = false;   // a result box: its whole value shown (whole_text.h)
};

// A form built from its table. Controls are found by their names.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // Creates the controls of the table in its order. Shapes and lines go
    // behind every other control of their container, keeping their order.
    void build(const std::vector<Ctl>& table);
    // Tab order in the order of the names given.
    void tab_order(const QStringList& names);

    QWidget* w(const QString& name) const;
    QLineEdit* edit(const QString& name) const;
    ChoiceCombo* combo(const QString& name) const;
    QLabel* label(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QButtonGroup* group(const QString& name) const;

    // Design size in twips (client area).
    void set_design_size(int w_twips, int h_twips);
    // The form's own background colour.
    void set_background(const QColor& colour);

    // The design area, when a window bounds the form to it (formkit::Child,
    // which centres it there); what Qt would say otherwise.
    QSize sizeHint() const override;

private:
    QHash<QString, QWidget*> controls_;
    QHash<QString, QButtonGroup*> groups_;
};

// Rows of a shape array ("Shape1(0)", "Shape1(1)", ...) added to a table in
// order. A shadowed box is a coloured shape with a copy of itself behind it,
// 120 twips to the right and down, as the forms decorate their groups.
class ShapeArray {
public:
    ShapeArray(std::vector<Ctl>& table, QString array) : table_(table), array_(std::move(array)) {}
    void add(int x, int y, int w, int h, const ShapeLook& look);
    void shadowed(const ShapeLook& look, const ShapeLook& copy, int x, int y, int w, int h);
    int count() const { return next_; }
private:
    std::vector<Ctl>& table_;
    QString array_;
    int next_ = 0;
};

}  // namespace formkit
