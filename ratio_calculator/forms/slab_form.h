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

    // The extra layers' masses of the last calculation, as the picture of
    // the results shows them: they count in the ratio shown but have no box
    // of their own (the sheet shows them). Empty when the last calculation
    // had the extra bars off, or before the first.
    struct ExtraMasses {
        QString bed, cover;
    };
    const ExtraMasses& extra_masses() const { return extra_; }

private:
    void check1_click();
    void cmd1_click();

    SlabCalculation calc_;  // kept values live as long as the form
    ExtraMasses extra_;
};

}  // namespace kestrum
