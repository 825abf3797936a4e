// A small building for the takeoff tests: two floors of footings, columns,
// beams and a slab.
#pragma once

#include "takeoff.h"

namespace takeoff::testing {

// Cells are text as a user types them, so bad input can be made too. A short list of dimensions
// leaves the rest empty, which evaluate() sees as cells not filled in.
inline Mark mark(std::string name, std::string d, std::string shape, std::array<std::string, 5> dims, std::string each,
                 std::string length = "") {
    Mark m;
    m.mark = std::move(name);
    m.diameter = std::move(d);
    m.shape = std::move(shape);
    m.dims = std::move(dims);
    m.bars_each = std::move(each);
    m.length = std::move(length);
    return m;
}

// Tests reach into this project by index and expect its figures, such as 48 bars of 3500 mm for
// C1's first mark. Adding, moving or changing a member or mark here means going through those
// tests.
inline Project building() {
    Project p;
    p.name = "عمارة سكنية";
    p.engineer = "م. سالم";
    p.client = "شركة البناء";
    Floor base{"الأساسات", {}};
    base.members.push_back({MemberType::Footing, "F1", 4, "", {
        mark("1", "16", "21", {"300", "2000", "300"}, "12"),
        mark("2", "12", "00", {"2000"}, "10"),
    }});
    base.members.push_back({MemberType::NeckColumn, "NC1", 4, "", {
        mark("1", "16", "11", {"1500", "400"}, "8"),
        mark("2", "8", "51", {"400", "300", "100"}, "12"),
    }});
    Floor ground{"الدور الأرضي", {}};
    ground.members.push_back({MemberType::Column, "C1", 6, "", {
        mark("1", "20", "00", {"3500"}, "8"),
        mark("2", "10", "51", {"450", "250", "120"}, "20"),
        mark("3", "١٦", "", {}, "2", "٣٢٠٠"),  // taken from a form, Arabic-Indic digits
    }});
    ground.members.push_back({MemberType::Beam, "B1", 3, "", {
        mark("1", "16", "21", {"400", "5200", "400"}, "3"),
        mark("2", "12", "00", {"5600"}, "2"),
        mark("3", "25", "41", {"400", "600", "3000", "600", "400"}, "2"),
    }});
    ground.members.push_back({MemberType::Slab, "S1", 1, "", {
        mark("1", "10", "00", {"4800"}, "32"),
        mark("2", "x", "00", {"4800"}, "30"),  // a bad cell: counted nowhere
    }});
    // This order fixes the indexes the tests use: 0 for the foundations, 1 for the ground floor.
    p.floors = {base, ground};
    return p;
}

}  // namespace takeoff::testing
