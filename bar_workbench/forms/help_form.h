// The sketch behind the beam form's help link: a beam between two columns,
// with what B1, B2 and L measure.
#pragma once

#include "form.h"

class QLabel;

namespace vardel {

// A wrapped right-to-left label draws a line that ends in a blank one
// blank further right; a margin of one blank keeps its first letter in sight.
void keep_line_ends_inside(QLabel* label);

class HelpForm : public formkit::Form {
    Q_OBJECT
public:
    explicit HelpForm(QWidget* owner);
};

}  // namespace vardel
