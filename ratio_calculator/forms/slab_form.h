#pragma once

#include "form.h"

namespace kestrum {

class SlabForm : public formkit::Form {
    Q_OBJECT
public:
    explicit SlabForm(QWidget* parent = nullptr);
};

}  // namespace kestrum
