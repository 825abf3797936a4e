#include "sheet.h"

#include "form.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <memory>
#include <optional>
#include <numeric>

namespace sheets {

namespace {

// Limits the size of page pictures: an A4 page at this resolution is 2480 by 3508 pixels, about 35
// MB at four bytes a pixel.
constexpr double raster_dpi = 300;

QFont face(const char* family, double points, bool bold, bool underline = false) {
    return formkit::Font{.family = family, .points = points, .bold = bold, .underline = underline}.font();
}

// The widths of a table's columns, from the right edge leftwards, and the
// size their text is set at: a number is never cut at a cell's edge. A
// column too narrow for its widest piece takes room from columns that have
// some to spare; where the page has not enough, its text is set smaller
// (the whole column alike, as the forms' result boxes shrink their text).
struct Fit {
    std::vector<double> widths;
    std::vector<double> scale;  // of the cell font, 1 or less
};

// One thing on a page: a line of text or a row of a table.
struct Block {
    enum Kind { Line, Row, Gap } kind = Line;
    QString text;                 // a line
    QFont font;
    Qt::Alignment align = Qt::AlignHCenter;
    QStringList cells;            // a row
    const Table* table = nullptr;
    std::shared_ptr<const Fit> fit;  // the row's columns
    bool header = false, shaded = false;
    bool keep_with_next = false;  // a heading stays with what follows
    bool painted = false;         // its table's painter draws one of its cells
    double height = 0;
};

// The page in the device's own units.
struct Page {
    QPaintDevice* device = nullptr;
    double dpi = 72;
    QRectF content;
    // Millimetres to device units: at 300 dpi, 15 mm is 15 * 300 / 25.4, about 177 units.
    double mm(double v) const { return v * dpi / 25.4; }
};

Page page_of(QPaintDevice* device) {
    Page p;
    p.device = device;
    p.dpi = device->logicalDpiY();
    const double w = device->width(), h = device->height();
    // The margins are 15 mm at the sides, 10 mm above and 16 mm below. The footer lives in the
    // bottom one: its rule is 5 mm under the content and the number's box runs from 6 to 14 mm, so
    // a smaller margin would push it off the page.
    p.content = QRectF(QPointF(p.mm(15), p.mm(10)), QPointF(w - p.mm(15), h - p.mm(16)));
    return p;
}

const QFont& cell_font() {
    static const QFont f = face("Times New Roman", 10, true);
    return f;
}

Qt::LayoutDirection direction(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// Right-to-left text stands on the right of its cell; numbers and other
// left-to-right text in the middle, as the forms' result boxes show them.
Qt::Alignment cell_alignment(const QString& text, bool header) {
    if (header || !text.isRightToLeft()) return Qt::AlignHCenter | Qt::AlignVCenter;
    // AlignAbsolute keeps right meaning the right edge; without it Qt mirrors the alignment for
    // right-to-left text and the cell would be set on the left.
    return Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
}

double text_height(const Page& page, const QFont& font, const QString& text, double width) {
    // The metrics are taken for the target device, because the same font measures differently at
    // another resolution.
    const QFontMetricsF fm(font, page.device);
    // The height of 1e7 is merely room enough for wrapped text to grow; the width is what decides
    // the line breaks.
    const QRectF r = fm.boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap | Qt::AlignRight, text);
    // A line of numbers as high as one of Arabic, whose face is taller.
    const QRectF arabic = fm.boundingRect(QRectF(0, 0, width, 1e7), Qt::AlignRight, QStringLiteral("بيان"));
    return std::max({r.height(), fm.height(), arabic.height()});
}

// Lines are Arabic sentences, right to left even where they begin with a
// Latin name; a cell takes the direction of its text.
void draw_text(QPainter& p, const QRectF& r, const QString& text, const QFont& font, Qt::Alignment align,
               std::optional<Qt::LayoutDirection> dir = std::nullopt) {
    p.setFont(font);
    QTextOption o(align);
    o.setTextDirection(dir ? *dir : direction(text));
    o.setWrapMode(QTextOption::WordWrap);
    p.drawText(r, text, o);
}

int column_count(const Table& t) {
    // The longest row counts even if it exceeds the headings, so that no cell is left without a
    // column.
    qsizetype n = t.columns.size();
    for (const QStringList& r : t.rows) n = std::max(n, r.size());
    return static_cast<int>(n);
}

// The widest piece of `text` that cannot be broken over lines (a number,
// a word, a unit held together by no-break blanks).
double widest_piece(const Page& page, const QFont& font, const QString& text) {
    QTextLayout layout(text, font, page.device);
    QTextOption o;
    o.setWrapMode(QTextOption::WordWrap);
    o.setTextDirection(direction(text));
    layout.setTextOption(o);
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1);  // every break taken
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // A number is one piece: a line may break after its decimal point, but
    // 1.580 printed as "1." over "580" misreads.
    static const QRegularExpression number(QStringLiteral("[0-9][0-9.,]*[0-9]"));
    const QFontMetricsF fm(font, page.device);
    for (auto m = number.globalMatch(text); m.hasNext();) widest = std::max(widest, fm.horizontalAdvance(m.next().captured()));
    return widest;
}

constexpr double smallest_scale = 0.5;

Fit fit_columns(const Page& page, const Table& t) {
    const int count = column_count(t);
    std::vector<double> shares = t.widths;
    shares.resize(static_cast<std::size_t>(count), shares.empty() ? 1.0 : shares.back());
    const double sum = std::accumulate(shares.begin(), shares.end(), 0.0);
    Fit f;
    for (double s : shares) f.widths.push_back(page.content.width() * s / sum);
    f.scale.assign(f.widths.size(), 1.0);

    // What each column needs: its widest piece in the bold face (the
    // heading and a total row are bold), the cell's sides, a hair to spare.
    const double sides = 2 * page.mm(1.5) + page.mm(0.3);
    QFont bold = cell_font();
    bold.setBold(true);
    std::vector<double> need(f.widths.size(), 0);
    auto measure = [&](const QStringList& cells) {
        for (qsizetype c = 0; c < cells.size() && c < count; ++c)
            need[static_cast<std::size_t>(c)] =
                std::max(need[static_cast<std::size_t>(c)], widest_piece(page, bold, cells[c]) + sides);
    };
    QStringList heads = t.columns;
    for (QString& h : heads) h.replace("( ", QString("(") + QChar(0x00A0)).replace(" )", QChar(0x00A0) + QString(")"));
    measure(heads);
    for (const QStringList& r : t.rows) measure(r);

    double short_by = 0, spare = 0;
    for (std::size_t c = 0; c < need.size(); ++c) {
        if (need[c] > f.widths[c]) short_by += need[c] - f.widths[c];
        else spare += f.widths[c] - need[c];
    }
    if (short_by <= 0) return f;
    // The room spare columns give, shared by the short ones as they need it.
    const double given = std::min(short_by, spare);
    for (std::size_t c = 0; c < need.size(); ++c) {
        if (need[c] > f.widths[c]) {
            f.widths[c] += (need[c] - f.widths[c]) * given / short_by;
            if (f.widths[c] < need[c])
                f.scale[c] = std::max(smallest_scale, (f.widths[c] - sides) / (need[c] - sides));
        } else if (spare > 0) {
            f.widths[c] -= (f.widths[c] - need[c]) * given / spare;
        }
    }
    return f;
}

// The columns' rectangles from the right edge leftwards.
std::vector<QRectF> columns(const Page& page, const Fit& fit, double y, double h) {
    std::vector<QRectF> out;
    double right = page.content.right();
    for (double w : fit.widths) {
        out.emplace_back(right - w, y, w, h);
        right -= w;
    }
    return out;
}

QFont scaled(QFont font, double scale) {
    if (scale < 1) font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

double row_height(const Page& page, const Block& b) {
    const double pad = page.mm(0.35), side = page.mm(1.5);
    const std::vector<QRectF> cols = columns(page, *b.fit, 0, 0);
    double h = 0;
    for (int i = 0; i < b.cells.size(); ++i) {
        const auto c = static_cast<std::size_t>(i);
        h = std::max(h, text_height(page, scaled(cell_font(), b.fit->scale[c]), b.cells[i], cols[c].width() - 2 * side));
    }
    return h + 2 * pad;
}

std::vector<Block> blocks(const Document& doc, const Page& page) {
    std::vector<Block> out;
    auto line = [&](const QString& text, const QFont& font, Qt::Alignment align, bool keep = false) {
        Block b{.kind = Block::Line, .text = text, .font = font, .align = align, .keep_with_next = keep};
        b.height = text_height(page, font, text, page.content.width()) + page.mm(1);
        out.push_back(b);
    };
    auto gap = [&](double mm) { out.push_back({.kind = Block::Gap, .height = page.mm(mm)}); };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;

    if (!doc.program.isEmpty()) line(doc.program, face("Times New Roman", 12, true), Qt::AlignHCenter);
    line(doc.title, face("Times New Roman", 16, true), Qt::AlignHCenter);
    for (const QString& l : doc.lines) line(l, face("Times New Roman", 12, true), Qt::AlignHCenter);
    gap(2);
    for (const QString& l : detail_lines(doc)) line(l, face("Times New Roman", 12, false), right);
    for (const Table& t : doc.tables) {
        gap(2.5);
        if (!t.heading.isEmpty()) line(t.heading, face("Times New Roman", 12.75, true, true), right, true);
        for (const QString& l : t.lines) line(l, face("Times New Roman", 11.25, false), right, !t.rows.empty());
        const auto fit = std::make_shared<const Fit>(fit_columns(page, t));
        auto row = [&](const QStringList& cells, bool header, bool shaded) {
            Block b{.kind = Block::Row, .cells = cells, .table = &t, .fit = fit, .header = header, .shaded = shaded};
            while (b.cells.size() < column_count(t)) b.cells << QString();
            b.height = row_height(page, b);
            const int pc = t.painter.column;
            b.painted = !header && t.painter.paint && pc >= 0 && pc < b.cells.size() && !b.cells[pc].isEmpty();
            if (b.painted) b.height = std::max(b.height, page.mm(t.painter.height_mm));
            out.push_back(b);
        };
        if (!t.columns.isEmpty()) {
            // A unit in brackets, "( مم )", wraps as one word in a narrow column.
            QStringList heads = t.columns;
            for (QString& h : heads) h.replace("( ", QString("(") + QChar(0x00A0)).replace(" )", QChar(0x00A0) + QString(")"));
            row(heads, true, true);
            out.back().keep_with_next = true;
        }
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            row(t.rows[r], false, t.total_last && r + 1 == t.rows.size());
    }
    if (!doc.notes.isEmpty()) {
        gap(2.5);
        if (!doc.notes_heading.isEmpty()) line(doc.notes_heading, face("Times New Roman", 12, true), right, true);
        for (const QString& n : doc.notes) line(n, face("Times New Roman", 11.25, false), right);
    }
    return out;
}

struct Placed {
    // An index into the blocks, so one heading row can be placed on several pages without being
    // copied.
    std::size_t block;
    double y;
};
using Pages = std::vector<std::vector<Placed>>;

// The blocks page by page; a table broken over a page starts the next one
// with its heading row again.
Pages paginate(const std::vector<Block>& bs, const Page& page) {
    Pages pages(1);
    double y = page.content.top();
    auto header_of = [&](const Table* t) -> std::optional<std::size_t> {
        // Tables are told apart by address, so two with equal contents still find their own
        // heading rows. A table without column headings finds none.
        for (std::size_t i = 0; i < bs.size(); ++i)
            if (bs[i].table == t && bs[i].header) return i;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < bs.size(); ++i) {
        double need = bs[i].height;
        // Adds up the chain of blocks that must stay together. With a heading of 7 mm, a heading
        // row of 6 and a first row of 6, the heading needs 19 mm; if 15 are left, all three go to
        // the next page.
        for (std::size_t k = i; k + 1 < bs.size() && bs[k].keep_with_next; ++k) need += bs[k + 1].height;
        // A block too tall for any page is placed on an empty one all the same; without the second
        // test it would leave a blank page before it.
        if (y + need > page.content.bottom() && !pages.back().empty()) {
            pages.emplace_back();
            y = page.content.top();
            // A gap that falls on a page break is dropped, so the next page begins at the top with
            // real content.
            if (bs[i].kind == Block::Gap) continue;
            // A heading row that itself moves to the new page is placed below as usual; repeating
            // it here too would print it twice.
            if (bs[i].kind == Block::Row && !bs[i].header)
                if (auto h = header_of(bs[i].table)) {
                    pages.back().push_back({*h, y});
                    y += bs[*h].height;
                }
        }
        pages.back().push_back({i, y});
        y += bs[i].height;
    }
    return pages;
}

void paint_page(QPainter& p, const Page& page, const std::vector<Block>& bs, const std::vector<Placed>& placed,
                int number, int count) {
    const QColor ink(0, 0, 0), shade(224, 224, 224);
    QPen pen(ink);
    pen.setWidthF(page.mm(0.25));
    const double pad = page.mm(0.35), side = page.mm(1.5);
    for (const Placed& at : placed) {
        const Block& b = bs[at.block];
        const QRectF full(page.content.left(), at.y, page.content.width(), b.height);
        if (b.kind == Block::Line) {
            p.setPen(ink);
            draw_text(p, full, b.text, b.font, b.align | Qt::AlignTop, Qt::RightToLeft);
        } else if (b.kind == Block::Row) {
            const std::vector<QRectF> cols = columns(page, *b.fit, at.y, b.height);
            for (std::size_t c = 0; c < cols.size(); ++c) {
                QFont font = scaled(cell_font(), b.fit->scale[c]);
                if (!b.header) font.setBold(b.shaded);
                if (b.shaded) p.fillRect(cols[c], shade);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(cols[c]);
                p.setPen(ink);
                const QString& text = b.cells[static_cast<qsizetype>(c)];
                if (b.painted && static_cast<int>(c) == b.table->painter.column) {
                    p.save();
                    p.setFont(font);
                    p.setPen(pen);
                    b.table->painter.paint(p, cols[c].adjusted(pad, pad, -pad, -pad), b.cells);
                    p.restore();
                    continue;
                }
                draw_text(p, cols[c].adjusted(side, pad, -side, -pad), text, font, cell_alignment(text, b.header));
            }
        }
    }
    // The footer: a rule and the page number.
    const double top = page.content.bottom() + page.mm(5);
    p.setPen(pen);
    p.drawLine(QPointF(page.content.left(), top), QPointF(page.content.right(), top));
    p.setPen(ink);
    draw_text(p, QRectF(page.content.left(), top + page.mm(1), page.content.width(), page.mm(8)),
              QString("صفحة %1 من %2").arg(number).arg(count), face("Times New Roman", 10, false),
              Qt::AlignHCenter | Qt::AlignTop, Qt::RightToLeft);
}

}  // namespace

QStringList detail_lines(const Document& doc) {
    QStringList out;
    QStringList who;
    // Each caption stays on the line of its value: the blanks around the
    // colon do not break (a long name may still wrap after its first word).
    const QChar nb(0x00A0);
    const auto item = [&](const QString& caption, const QString& value) {
        return caption + nb + ':' + nb + value;
    };
    if (!doc.project.trimmed().isEmpty()) who << item("المشروع", doc.project.trimmed());
    if (!doc.engineer.trimmed().isEmpty()) who << item("المهندس", doc.engineer.trimmed());
    if (doc.dated && doc.made.isValid()) {
        who << item("التاريخ", doc.made.toString("yyyy/MM/dd"));
        who << item("الساعة", doc.made.toString("hh:mm"));
    }
    if (!who.isEmpty()) out << who.join("      ");
    return out;
}

QString clean_caption(const QString& caption) {
    QString s = caption;
    s.replace(QChar(0x00a0), ' ');
    // Tatweel draws a caption out to the width of its place on a form;
    // paper has no such place.
    s.remove(QChar(0x0640));
    s = s.simplified();
    static const QRegularExpression ending(QStringLiteral("[\\s=:؟?]+$"));
    s.remove(ending);
    return s.trimmed();
}

int page_count(const Document& doc) {
    // Nothing is drawn on this picture; it stands for an A4 page so that fonts can be measured on
    // it.
    QImage img(qRound(210 / 25.4 * raster_dpi), qRound(297 / 25.4 * raster_dpi), QImage::Format_RGB32);
    // page_of() takes the resolution from the device, so the picture must carry it: 300 dpi is
    // 11811 dots per metre.
    img.setDotsPerMeterX(qRound(raster_dpi / 0.0254));
    img.setDotsPerMeterY(qRound(raster_dpi / 0.0254));
    const Page page = page_of(&img);
    return static_cast<int>(paginate(blocks(doc, page), page).size());
}

void paint(const Document& doc, QPagedPaintDevice& device, bool raster) {
    QPainter p;
    // If painting cannot begin, the function returns without a sign to the caller.
    if (!p.begin(&device)) return;
    if (!raster) {
        const Page page = page_of(&device);
        const std::vector<Block> bs = blocks(doc, page);
        const Pages pages = paginate(bs, page);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // The device begins on its first page, so a new one is asked for from the second page
            // on.
            if (i > 0) device.newPage();
            paint_page(p, page, bs, pages[i], static_cast<int>(i) + 1, static_cast<int>(pages.size()));
        }
        return;
    }
    // A finer device gets a 300 dpi picture and a coarser one its own resolution: at 600 dpi the
    // scale is 0.5, at 200 dpi it is 1.
    const double dpi = std::min<double>(raster_dpi, device.logicalDpiY());
    const double scale = dpi / device.logicalDpiY();
    QImage img(qRound(device.width() * scale), qRound(device.height() * scale), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    const Page page = page_of(&img);
    const std::vector<Block> bs = blocks(doc, page);
    const Pages pages = paginate(bs, page);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) device.newPage();
        // One picture serves all pages, so the page before has to be wiped out first.
        img.fill(Qt::white);
        {
            // The inner scope ends this painter before the picture is drawn onto the device.
            QPainter ip(&img);
            ip.setRenderHint(QPainter::Antialiasing);
            paint_page(ip, page, bs, pages[i], static_cast<int>(i) + 1, static_cast<int>(pages.size()));
        }
        // Stretched back over the whole device page, which undoes the scale above.
        p.drawImage(QRectF(0, 0, device.width(), device.height()), img);
    }
}

QByteArray pdf(const Document& doc) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope, so it is gone before the buffer it writes to is
        // closed.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        // No margins here, because page_of() sets its own; a writer's margin would be added to
        // them.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Must be set before paint(), which takes its measures from the device: at 600 dpi, 15 mm
        // is about 354 units.
        writer.setResolution(600);
        writer.setTitle(doc.title);
        writer.setCreator(doc.program);
        paint(doc, writer);
    }
    buffer.close();
    return bytes;
}

}  // namespace sheets
