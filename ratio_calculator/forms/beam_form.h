// The beam calculator: dimensions and reinforcement in, volume, masses and
// steel ratios out, on a press of Command1.
#pragma once

#include "beam_calculation.h"
#include "form.h"

namespace kestrum {

class BeamForm : public formkit::Form {
    Q_OBJECT
public:
    explicit BeamForm(QWidget* parent = nullptr);

private:
    void calculate();
    // A count that is not a number: the results cleared, the box named.
    void refuse_count(BeamCount which);

    // Kept dimensions, volume and unit weights live as long as the form.
    BeamCalculation calc_;
};

}  // namespace kestrum
