#pragma once

#include "form.h"

namespace kestrum {

class ContiSlabForm : public formkit::Form {
    Q_OBJECT
public:
    explicit ContiSlabForm(QWidget* parent = nullptr);
};

}  // namespace kestrum
