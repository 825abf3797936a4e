// The beam form's adjacent-span dialogs: they read the beam form's boxes at
// OK, write the bar lengths back into it and close.
#pragma once

#include "form.h"

namespace vardel {

class BeamForm;

// One adjacent span: both bar lengths.
class Lb1Dialog : public formkit::Form {
    Q_OBJECT
public:
    explicit Lb1Dialog(BeamForm* beam);
private:
    void ok();
    BeamForm* beam_;
};

// Two adjacent spans: the bent-up bar length only.
class Lb11Dialog : public formkit::Form {
    Q_OBJECT
public:
    explicit Lb11Dialog(BeamForm* beam);
private:
    void ok();
    BeamForm* beam_;
};

}  // namespace vardel
