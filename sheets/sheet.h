// A printed calculation sheet or report: title lines, tables of captions and
// values, notes. One layout for both programs: A4 portrait, right to left,
// tables drawn cell by cell with their first column on the right, a footer
// with the page number, and page breaks inside long tables (the heading row
// repeated).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace sheets {

// Something a table draws in the cells of one column that have text (a
// sketch), in place of that text; the pen and font are the cell's.
struct CellPainter {
    int column = -1;          // -1: none
    double height_mm = 0;     // the least height of a row it draws in
    std::function<void(QPainter&, const QRectF& inside, const QStringList& row)> paint;
};

struct Table {
    QString heading;                 // a bold line above the table; may be empty
    QStringList lines;               // lines of text under the heading, before the rows
    QStringList columns;             // the heading row; empty: none
    std::vector<QStringList> rows;   // cells, the first one on the right
    std::vector<double> widths;      // shares of the width, the first one on the right
    bool total_last = false;         // the last row shaded, as a total
    CellPainter painter;             // the heading row is never painted
};

struct Document {
    QString program;   // the program's name, the first line
    QString title;     // the calculator or report
    QStringList lines; // lines under the title (a record number, a count)
    // The project and engineer lines (left out when empty) and the date,
    // shown when `dated`.
    QString project, engineer;
    QDateTime made;
    bool dated = true;
    std::vector<Table> tables;
    QString notes_heading;
    QStringList notes;
};

// The line under the title, as painted: "المشروع : ..." and so on.
QStringList detail_lines(const Document& doc);

// Paints every page onto `device` (a PDF writer or a printer), a new page
// after each but the last. With `raster`, each page is drawn as a picture of
// 300 dots per inch, which a printer driver cannot lay out again (Windows
// printers were seen to print brackets inside Arabic unmirrored).
void paint(const Document& doc, QPagedPaintDevice& device, bool raster = false);

// The number of pages `doc` takes on A4.
int page_count(const Document& doc);

// The document as the bytes of a PDF file (A4, the faces embedded).
QByteArray pdf(const Document& doc);

// A caption of a form as a sheet shows it: blanks (no-break ones too)
// squeezed, no tatweel, and the " =", ":" or question marks that end it on
// the form left out.
QString clean_caption(const QString& caption);

}  // namespace sheets
