// The four small dialogs that ask for the neighbouring spans of a
// continuous slab and write the bar length into the slab form.
#pragma once

#include "form.h"

namespace vardel {

enum class SpanDialogKind {
    L1,   // long direction, one neighbour: bed bar length
    L11,  // long direction, two neighbours
    L2,   // short direction, one neighbour: cover bar length
    L22,  // short direction, two neighbours
};

class SpanDialog : public formkit::Form {
    Q_OBJECT
public:
    // A modeless dialog over `slab`, which it reads and writes on OK.
    SpanDialog(SpanDialogKind kind, formkit::Form* slab);

private:
    void ok();
    SpanDialogKind kind_;
    formkit::Form* slab_;
};

}  // namespace vardel
