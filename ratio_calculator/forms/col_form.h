#pragma once

#include "column_calculation.h"
#include "form.h"

namespace kestrum {

// The column calculator: a column's volume, bar and stirrup masses and steel
// ratios, with one bar diameter or two.
class ColForm : public formkit::Form {
    Q_OBJECT
public:
    explicit ColForm(QWidget* parent = nullptr);

private:
    void check1_click();
    void command1_click();

    ColumnCalculation calc_;  // kept values live as long as the form
};

}  // namespace kestrum
