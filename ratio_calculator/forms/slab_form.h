#pragma once

#include "form.h"
#include "slab_calculation.h"

namespace kestrum {

// The slab calculator: a slab's volume, bed and cover bar masses and steel
// ratio, with optional extra bars that count in the ratio.
class SlabForm : public formkit::Form {
    Q_OBJECT
public:
    explicit SlabForm(QWidget* parent = nullptr);

private:
    void check1_click();
    void cmd1_click();

    SlabCalculation calc_;  // kept values live as long as the form
};

}  // namespace kestrum
