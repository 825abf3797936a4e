#pragma once

#include "form.h"

namespace vardel {

class BeamForm : public formkit::Form {
    Q_OBJECT
public:
    explicit BeamForm(QWidget* parent = nullptr);
};

}  // namespace vardel
