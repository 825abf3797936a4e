// Captions that fit their design boxes whatever face stands in for the
// forms' fonts: the Arabic faces found in place of Times New Roman are wider
// and taller than it.
#pragma once

class QWidget;

namespace vardel {

// For every label and button under `form`: a label grows downwards until
// its lines are not cut off; a caption still wider than its box (or, for a
// wrapping label, needing more lines than its design height holds) is set
// a little smaller, in quarter points, never below 8 points. Captions that
// fit are left as they are.
void fit_captions(QWidget* form);

}  // namespace vardel
