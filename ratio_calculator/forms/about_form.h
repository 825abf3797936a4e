// The credits screen: the credits climb to their place, then the pictures
// appear.
#pragma once

#include "form.h"

class QTimer;

namespace kestrum {

class AboutForm : public formkit::Form {
    Q_OBJECT
public:
    explicit AboutForm(QWidget* parent = nullptr);

private:
    // One tick of tmr1: one step of the animation.
    void tick();

    QTimer* tmr1_;
};

}  // namespace kestrum
