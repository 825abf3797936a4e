#include "beam_form.h"

namespace vardel {

BeamForm::BeamForm(QWidget* parent) : formkit::Form(parent) {
    setObjectName("beam");
}

}  // namespace vardel
