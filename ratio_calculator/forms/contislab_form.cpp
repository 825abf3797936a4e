#include "contislab_form.h"

namespace kestrum {

ContiSlabForm::ContiSlabForm(QWidget* parent) : formkit::Form(parent) {
    setObjectName("contislab");
}

}  // namespace kestrum
