// What each calculator puts on its calculation sheet: which caption goes
// with which box, the groups that apply, the unit weights from the table.
#pragma once

#include "sheet.h"

#include <optional>

class QWidget;

namespace kestrum {

// The sheet of a calculator (beam, col, slab, contislab) as it stands;
// nothing for any other window.
std::optional<sheets::Document> calculation_sheet(const QWidget* form);

// The file name a PDF of that calculator is offered under.
QString sheet_file_name(const QWidget* form);

}  // namespace kestrum
