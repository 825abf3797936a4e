// What a calculator form puts on its sheet, read from its controls: each
// form names, in a list beside it, which caption goes with which box; the
// texts are taken as the form shows them.
#pragma once

#include "sheet.h"

#include <functional>
#include <vector>

namespace formkit {
class Form;
}

namespace sheets {

// A caption control and the box beside it; without a caption, an option
// group whose chosen button's caption is the row's.
struct Pair {
    const char* caption;
    const char* box;
};
// A group of the form under its heading control (nullptr: none).
struct Group {
    const char* heading;
    std::vector<Pair> pairs;
};
// A bar group's diameter and the unit weight it is weighed with.
struct UnitWeight {
    const char* heading;  // the group's heading control
    const char* box;      // its diameter box
};

// The text a control shows; for an option group, the caption of its
// chosen button (empty when none is chosen).
QString shown(const formkit::Form& form, const char* name);

// The inputs: group, caption, text as typed; an option group with no
// button chosen reads "غير محدد".
Table inputs(const formkit::Form& form, const std::vector<Group>& groups);
// The results: caption, text as shown.
Table results(const formkit::Form& form, const std::vector<Pair>& pairs);
// The unit weights of the diameters chosen; `weight` gives the text of a
// diameter's unit weight in kg per m, empty when the program has none.
Table unit_weights(const formkit::Form& form, const std::vector<UnitWeight>& bars,
                   const std::function<QString(const QString& diameter)>& weight);

// A form's sheet: the program's name, the form's caption as its title, and
// the tables that have rows.
Document form_document(const formkit::Form& form, const QString& program, std::vector<Table> tables);

}  // namespace sheets
