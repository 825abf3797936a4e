// Caption fitting finds, in a few measurements, the very size that stepping
// down a quarter point at a time finds: checked on the captions of the slab
// form and its dialogs, each at several design sizes and fonts.
#include "caption_fit.h"
#include "vardel_test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The walk the fitting must agree with: a quarter point smaller until the
// caption fits, never below 8 points.
struct Walk {
    // Lays the text out line by line and reports two things: the widest natural line with the
    // summed line heights as the size, and the number of lines through count, which is overwritten
    // on each call.
    static QSizeF laid_out(const QFont& f, const QString& text, int width, bool wrap, int* count) {
        QTextLayout layout(text, f);
        QTextOption option;
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        option.setTextDirection(Qt::RightToLeft);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        double widest = 0, height = 0;
        *count = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Without wrapping, a line gets a width far beyond a caption's, so naturalTextWidth
            // still tells how much room the text wants and the caller compares that with the real
            // width.
            line.setLineWidth(wrap ? width : 1e6);
            widest = std::max(widest, line.naturalTextWidth());
            height += line.height();
            ++*count;
        }
        layout.endLayout();
        return {widest, height};
    }
    // Points and height of a label after fitting.
    static std::pair<double, int> label(QFont f, const QString& text, int w, int h, int frame, bool wrap) {
        const int width = w - frame;
        const int held = std::max(1, (h - frame) / std::max(1, QFontMetrics(f).height()));
        int count = 0;
        auto fits = [&](const QFont& g) {
            const QSizeF s = laid_out(g, text, width, wrap, &count);
            return s.width() <= width && count <= held;
        };
        while (!fits(f) && f.pointSizeF() - 0.25 >= 8) f.setPointSizeF(f.pointSizeF() - 0.25);
        // At the 8 point floor the text may still not fit, so it is laid out once more at the
        // final size and the label grows to that height; a label already high enough keeps its
        // own.
        const int needed = int(std::ceil(laid_out(f, text, width, wrap, &count).height())) + frame;
        return {f.pointSizeF(), std::max(h, needed)};
    }
    static double button(QFont f, const QString& text, int room) {
        // From 8.25 a step to 8 is taken, from 8 none, so text too wide at 8 points stays too
        // wide. Quarter points are exact in binary, which lets the tests compare sizes with ==.
        while (QFontMetrics(f).horizontalAdvance(text) > room && f.pointSizeF() - 0.25 >= 8)
            f.setPointSizeF(f.pointSizeF() - 0.25);
        return f.pointSizeF();
    }
};

struct Caption {
    QString text;
    int width, height;
    bool wrap, border;
    QFont font;
};

}  // namespace

class CaptionFitTest : public QObject {
    Q_OBJECT
private:
    // Copied values rather than widget pointers, since the forms they come from are gone once
    // initTestCase returns.
    QList<Caption> labels, buttons;

    void collect(QWidget* root) {
        for (QLabel* l : root->findChildren<QLabel*>())
            if (l->pixmap().isNull() && !l->text().isEmpty())
                labels.append({l->text(), l->width(), l->height(), l->wordWrap(), l->frameWidth() > 0, l->font()});
        for (QPushButton* b : root->findChildren<QPushButton*>())
            if (!b->text().isEmpty()) buttons.append({b->text(), b->width(), b->height(), false, false, b->font()});
    }

private slots:
    void initTestCase() {
        formtest::prepare();
        formtest::InTempDir dir;
        vtest::Vardel v;
        collect(v.slab);
        // The dialogs of the continuity options.
        for (const char* option : {"opt(1)", "opt1(4)"}) {
            v.click(option);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != v.steel) collect(w);
        }
        // Both later tests loop over these lists and would pass with nothing checked if the lists
        // were empty.
        QVERIFY(labels.size() > 10);
        QVERIFY(buttons.size() > 4);
    }

    void labelsGetTheSizeOfTheQuarterPointWalk() {
        int shrunk = 0;
        for (const Caption& c : labels) {
            for (double points : {8.25, 9.75, 12.0, 14.25, 18.0}) {
                // Half the height leaves room for fewer lines and so provokes shrinking; double
                // the height gives wrapped text more lines before it must shrink.
                for (int height : {c.height, c.height / 2, 2 * c.height}) {
                    QFont f = c.font;
                    f.setPointSizeF(points);
                    QWidget parent;
                    auto* l = new QLabel(c.text, &parent);
                    l->setFont(f);
                    l->setWordWrap(c.wrap);
                    if (c.border) l->setFrameStyle(QFrame::Box | QFrame::Plain);
                    l->setGeometry(0, 0, c.width, height);
                    // The expectation is worked out before fit_captions changes the label, from
                    // the same font and size; the frame counts twice, once for each side.
                    const auto [want_points, want_height] =
                        Walk::label(f, c.text, c.width, height, l->frameWidth() * 2, c.wrap);
                    vardel::fit_captions(&parent);
                    const QString what = QString("%1 at %2 pt, %3 x %4").arg(c.text).arg(points).arg(c.width).arg(height);
                    QVERIFY2(l->font().pointSizeF() == want_points,
                             qPrintable(what + QString(": %1, not %2").arg(l->font().pointSizeF()).arg(want_points)));
                    QVERIFY2(l->height() == want_height, qPrintable(what));
                    QCOMPARE(l->width(), c.width);
                    shrunk += want_points < points;
                }
            }
        }
        QVERIFY(shrunk > 20);  // the cases do reach the fitting
    }

    void buttonsGetTheSizeOfTheQuarterPointWalk() {
        int shrunk = 0;
        for (const Caption& c : buttons) {
            for (double points : {8.25, 9.75, 12.0, 14.25, 18.0}) {
                for (int width : {c.width, c.width * 2 / 3, c.width / 2}) {
                    QFont f = c.font;
                    f.setPointSizeF(points);
                    QWidget parent;
                    auto* b = new QPushButton(c.text, &parent);
                    b->setFont(f);
                    b->setGeometry(0, 0, width, c.height);
                    QStyleOptionButton opt;
                    // initFrom copies the button's rectangle and state, so it must follow
                    // setGeometry; the contents rectangle then gives the width the style leaves
                    // for text.
                    opt.initFrom(b);
                    opt.text = c.text;
                    const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
                    const double want = Walk::button(f, c.text, room);
                    vardel::fit_captions(&parent);
                    QVERIFY2(b->font().pointSizeF() == want,
                             qPrintable(QString("%1 at %2 pt, %3 wide: %4, not %5")
                                            .arg(c.text).arg(points).arg(width).arg(b->font().pointSizeF()).arg(want)));
                    shrunk += want < points;
                }
            }
        }
        QVERIFY(shrunk > 5);
    }
};

QTEST_MAIN(CaptionFitTest)
#include "caption_fit_test.moc"
