// A schedule file as the cutting list imports it, a workbook as well as a
// text file: the workbook's only sheet, or the one the user picks from its
// sheets. A workbook that does not read is said (Arabic) and gives nothing.
#pragma once

#include "schedule.h"
#include "workbooks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace vardel {

// The file chooser's filter for schedules.
extern const QString schedule_filter;

// The pieces of `bytes` (file `name`, for messages); nothing when the user
// cancelled the choice of a sheet or the workbook does not read, which the
// user has been told (`title` heads the message).
std::optional<cutting::Schedule> read_schedule_bytes(QWidget* parent, const QByteArray& bytes, const QString& name,
                                                     const QString& title);

// The same as rows (floor, member, mark, shape, dimensions), for the takeoff's import.
std::optional<cutting::ReadSchedule> read_schedule_rows_bytes(QWidget* parent, const QByteArray& bytes,
                                                              const QString& name, const QString& title);

namespace workbook_import {
// Tests answer the sheet picker: the sheets' names in, the index chosen out (-1: cancelled).
using SheetChooser = std::function<int(QWidget* parent, const QStringList& sheets)>;
void set_sheet_chooser(SheetChooser chooser);  // empty: the standard list dialog
}  // namespace workbook_import

}  // namespace vardel
