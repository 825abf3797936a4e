#pragma once

#include "form.h"

namespace kestrum {

class ColForm : public formkit::Form {
    Q_OBJECT
public:
    explicit ColForm(QWidget* parent = nullptr);
};

}  // namespace kestrum
