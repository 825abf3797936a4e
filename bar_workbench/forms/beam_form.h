// The beam form: span, section and supports of one beam and its four bar
// groups; bar lengths, masses, concrete volume and steel ratio recomputed as
// the user types.
#pragma once

#include "beam_bar_calculation.h"
#include "form.h"
#include "windows.h"

namespace vardel {

class BeamForm : public formkit::Form {
    Q_OBJECT
public:
    explicit BeamForm(QWidget* parent = nullptr);

    // The texts of the input boxes as they stand now.
    BeamBoxes boxes() const;

    void compute_bar_lengths();
    void compute_weights();
    void updatelabel();

private:
    void write(const char* box, const std::string& text);

    BeamBarCalculation calc_;
    // The span dialogs and the help sketch belong to this form and close with it.
    formkit::DialogSlot lb1_;
    formkit::DialogSlot lb11_;
    formkit::DialogSlot help_;
};

}  // namespace vardel
