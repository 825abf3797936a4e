// What the slab and beam forms put on their calculation sheets: which
// caption goes with which box, the continuity chosen, the unit weights by
// the forms' rules.
#pragma once

#include "sheet.h"

#include <optional>

class QWidget;

namespace vardel {

// The sheet of the slab form (with the number of the record it shows) or
// the beam form as it stands; nothing for any other window.
std::optional<sheets::Document> calculation_sheet(const QWidget* form);

// Refuses a PDF in place of all.rnf or all.tmp of the current folder.
QString refuse_record_file(const QString& path);

// The file name a PDF of that form is offered under.
QString sheet_file_name(const QWidget* form);

}  // namespace vardel
