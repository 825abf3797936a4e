#include "col_form.h"

namespace kestrum {

ColForm::ColForm(QWidget* parent) : formkit::Form(parent) {
    setObjectName("col");
}

}  // namespace kestrum
