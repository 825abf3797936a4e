#include "slab_form.h"

namespace kestrum {

SlabForm::SlabForm(QWidget* parent) : formkit::Form(parent) {
    setObjectName("slab");
}

}  // namespace kestrum
