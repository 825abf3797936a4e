#pragma once

#include "cantilever_slab_calculation.h"
#include "form.h"

namespace kestrum {

// The cantilever slab calculator: a cantilever slab's volume, thorn and cover
// bar masses and steel ratio.
class ContiSlabForm : public formkit::Form {
    Q_OBJECT
public:
    explicit ContiSlabForm(QWidget* parent = nullptr);

private:
    void cmd1_click();

    CantileverSlabCalculation calc_;  // kept values live as long as the form
};

}  // namespace kestrum
