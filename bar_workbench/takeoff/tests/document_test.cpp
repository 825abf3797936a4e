// Every kind of change through the document: done, undone, redone, with the
// totals kept as a fresh count would give them.
#include "document.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace takeoff;
using takeoff::testing::building;
using takeoff::testing::mark;

// Returns a plain bool so that the tests can use EXPECT_TRUE: EXPECT_EQ would print two whole
// projects when it fails.
bool same(const Project& a, const Project& b) { return a == b; }

// The document's kept values against a count from nothing.
void expect_current(const Document& doc) {
    // A reference to the live project, not a copy. The fresh figures below come from the free
    // functions over this project, the kept ones from the document. They are compared with
    // EXPECT_EQ even where they are doubles, so the kept sums must equal a fresh count to the last
    // bit. A total mended by subtracting the old mass and adding the new could drift and fail
    // here.
    const Project& p = doc.project();
    const Summary fresh = summary(p);
    const Summary& kept = doc.summary();
    EXPECT_EQ(kept.floors, fresh.floors);
    EXPECT_EQ(kept.diameters, fresh.diameters);
    EXPECT_EQ(kept.kg, fresh.kg);
    EXPECT_EQ(kept.total_kg, fresh.total_kg);
    for (int f = 0; f < static_cast<int>(p.floors.size()); ++f) {
        // Exact for each floor as well, so a change that leaves one floor's totals stale is caught
        // even if the summary is right.
        EXPECT_EQ(doc.floor_totals(f), floor_totals(p.floors[f], p.settings));
        for (int m = 0; m < static_cast<int>(p.floors[f].members.size()); ++m) {
            const Member& member = p.floors[f].members[m];
            EXPECT_EQ(doc.member_totals(f, m), member_totals(member, p.settings));
            for (int r = 0; r < static_cast<int>(member.marks.size()); ++r) {
                const MarkValue v = evaluate(member.marks[r], member, p.settings);
                // This kept is the mark's value and hides the summary of the same name outside the
                // loops. Bad and blank marks are compared too, with their reason, column and
                // warnings.
                const MarkValue kept = doc.value(f, m, r);
                EXPECT_EQ(kept.ok, v.ok);
                EXPECT_EQ(kept.blank, v.blank);
                EXPECT_EQ(kept.why, v.why);
                EXPECT_EQ(kept.bad_column, v.bad_column);
                EXPECT_EQ(kept.warnings, v.warnings);
                EXPECT_EQ(kept.cutting_length_mm, v.cutting_length_mm);
                EXPECT_EQ(kept.bars, v.bars);
                EXPECT_EQ(kept.total_length_m, v.total_length_m);
                EXPECT_EQ(kept.unit_weight, v.unit_weight);
                EXPECT_EQ(kept.mass_kg, v.mass_kg);
            }
        }
    }
}

// One change as data, so that the same list serves a test of single steps and a test of a long run
// of steps.
struct Edit {
    const char* name;
    // Hands on the document's own answer: true when the change was made, false when it was
    // refused.
    std::function<bool(Document&)> run;
    std::function<void(const Project&)> check;  // what the change made
};

// The indexes fit a fresh building(): floor 0 holds F1 and NC1, floor 1 holds C1, B1 and S1. Each
// check looks at the project right after its own change to a fresh building, so it need not hold
// later in a run of changes. A new kind of change added here is covered by both tests that walk
// the list.
const Edit edits[] = {
    {"set a cell", [](Document& d) { return d.set_cell(1, 0, 0, ColDiameter, "25"); },
     [](const Project& p) { EXPECT_EQ(p.floors[1].members[0].marks[0].diameter, "25"); }},
    {"a cell too short to bend", [](Document& d) { return d.set_cell(0, 0, 0, ColA, "100"); },
     [](const Project& p) { EXPECT_EQ(p.floors[0].members[0].marks[0].dims[0], "100"); }},
    {"clear a cell", [](Document& d) { return d.set_cell(0, 0, 1, ColA, ""); },
     [](const Project& p) { EXPECT_EQ(p.floors[0].members[0].marks[1].dims[0], ""); }},
    {"insert rows", [](Document& d) { return d.insert_rows(0, 1, 1, {mark("9", "10", "00", {"1000"}, "4"), Mark{}}); },
     [](const Project& p) {
         // NC1 has two marks and two rows go in before index 1, which makes four: the old first
         // mark, "9", a blank row, then the old second mark.
         ASSERT_EQ(p.floors[0].members[1].marks.size(), 4u);
         EXPECT_EQ(p.floors[0].members[1].marks[1].mark, "9");
     }},
    {"remove rows", [](Document& d) { return d.remove_rows(1, 1, 0, 2); },
     [](const Project& p) { EXPECT_EQ(p.floors[1].members[1].marks.size(), 1u); }},
    {"paste rows over and past the end",
     [](Document& d) {
         // S1 has two rows. Pasting two rows at index 1 writes P1 over the second and adds P2
         // after the end, so three rows remain and the first is untouched.
         return d.paste_rows(1, 2, 1, {mark("P1", "12", "00", {"3000"}, "5"), mark("P2", "8", "51", {"300", "200", "100"}, "9")});
     },
     [](const Project& p) {
         const auto& marks = p.floors[1].members[2].marks;
         ASSERT_EQ(marks.size(), 3u);
         EXPECT_EQ(marks[0].mark, "1");
         EXPECT_EQ(marks[1].mark, "P1");
         EXPECT_EQ(marks[2].mark, "P2");
     }},
    {"set a member", [](Document& d) { return d.set_member(0, 0, MemberType::Footing, "F2", 9, "مركزية"); },
     [](const Project& p) { EXPECT_EQ(p.floors[0].members[0].count, 9); }},
    {"rename a member", [](Document& d) { return d.rename_member(1, 1, "ك3"); },
     [](const Project& p) { EXPECT_EQ(p.floors[1].members[1].name, "ك3"); }},
    {"add a member", [](Document& d) { return d.add_member(1, 3, {MemberType::Stair, "ST1", 1, "", {mark("1", "12", "00", {"3000"}, "10")}}); },
     [](const Project& p) { EXPECT_EQ(p.floors[1].members.back().name, "ST1"); }},
    {"copy a member to another floor", [](Document& d) { return d.copy_member(1, 0, 0, 0); },
     [](const Project& p) { EXPECT_EQ(p.floors[0].members[0], p.floors[1].members[0]); }},
    {"move a member down", [](Document& d) { return d.move_member(1, 0, 1, 2); },
     [](const Project& p) { EXPECT_EQ(p.floors[1].members[2].name, "C1"); }},
    {"move a member to another floor", [](Document& d) { return d.move_member(0, 1, 1, 0); },
     [](const Project& p) {
         // NC1 leaves F1 alone on floor 0 and becomes the first member of floor 1, pushing C1
         // down.
         EXPECT_EQ(p.floors[0].members.size(), 1u);
         EXPECT_EQ(p.floors[1].members[0].name, "NC1");
     }},
    {"delete a member", [](Document& d) { return d.remove_member(1, 1); },
     [](const Project& p) { EXPECT_EQ(p.floors[1].members.size(), 2u); }},
    {"add a floor", [](Document& d) { return d.add_floor(2, {"السطح", {}}); },
     [](const Project& p) { EXPECT_EQ(p.floors.back().name, "السطح"); }},
    {"rename a floor", [](Document& d) { return d.rename_floor(0, "القواعد"); },
     [](const Project& p) { EXPECT_EQ(p.floors[0].name, "القواعد"); }},
    {"copy a floor", [](Document& d) { return d.copy_floor(1, 2, "الدور الأول"); },
     [](const Project& p) {
         // The copy lands at index 2, after the two floors there were. Only the members are
         // compared, since the copy is given a name of its own.
         ASSERT_EQ(p.floors.size(), 3u);
         EXPECT_EQ(p.floors[2].members, p.floors[1].members);
     }},
    {"move a floor", [](Document& d) { return d.move_floor(0, 1); },
     [](const Project& p) { EXPECT_EQ(p.floors[1].name, "الأساسات"); }},
    {"delete a floor", [](Document& d) { return d.remove_floor(0); },
     [](const Project& p) { EXPECT_EQ(p.floors.size(), 1u); }},
    {"settings",
     [](Document& d) {
         // set_settings takes the whole set, so the change starts from a copy of the present one.
         // The weight rule, the rounding and the laps change together and must come back together
         // in one undo.
         Settings s = d.project().settings;
         s.weights = WeightRule::BS4449;
         s.rounding_mm = 0;
         s.laps = {{16, 50, 0}};
         return d.set_settings(s);
     },
     [](const Project& p) { EXPECT_EQ(p.settings.weights, WeightRule::BS4449); }},
    {"project lines", [](Document& d) { return d.set_header("برج", "م. هدى", "—"); },
     [](const Project& p) { EXPECT_EQ(p.engineer, "م. هدى"); }},
    {"cutting pieces", [](Document& d) { return d.set_cutting_pieces({{12, 3000, 5, "يدوي"}}); },
     [](const Project& p) { EXPECT_EQ(p.cutting_pieces.size(), 1u); }},
};

TEST(Document, EveryChangeUndoesAndRedoes) {
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // A new document for each change, so the indexes hold and the history begins empty.
        // Sharing one would let an earlier change move the floors and members under a later one.
        Document doc(building());
        // A copy, as the document's project changes under any reference to it. The same goes for
        // the copy named after.
        const Project before = doc.project();
        const long long changes = doc.changes();
        ASSERT_TRUE(e.run(doc));
        e.check(doc.project());
        const Project after = doc.project();
        EXPECT_TRUE(doc.modified());
        EXPECT_EQ(doc.changes(), changes + 1);
        expect_current(doc);
        EXPECT_FALSE(doc.undo_name().empty());

        ASSERT_TRUE(doc.undo());
        EXPECT_TRUE(same(doc.project(), before));
        // Undoing back to the starting state clears the mark of change: modified() tells where the
        // document stands against its saved state, not whether anything was ever done.
        EXPECT_FALSE(doc.modified());
        expect_current(doc);
        ASSERT_TRUE(doc.redo());
        EXPECT_TRUE(same(doc.project(), after));
        EXPECT_TRUE(doc.modified());
        expect_current(doc);
        // The counter goes up for the change, the undo and the redo, three in all. It never runs
        // backwards, so it is no measure of the place in the history.
        EXPECT_EQ(doc.changes(), changes + 3);
    }
}

TEST(Document, ChangesPileUpAndUndoInOrder) {
    // All the changes one after another, then all undone, then all redone.
    Document doc(building());
    // states[i] is the project after i accepted changes and states[0] the start, so undoing step i
    // must give states[i - 1].
    std::vector<Project> states{doc.project()};
    // Later changes meet a project that earlier ones have altered, so a refusal is allowed here.
    // It must add no state, or the list would fall out of step with the undo steps.
    for (const Edit& e : edits)
        if (e.run(doc)) states.push_back(doc.project());
    // The list has 21 changes, and at least 15 must have gone through for the run to mean
    // anything.
    ASSERT_GT(states.size(), 15u);
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(doc.undo());
        EXPECT_TRUE(same(doc.project(), states[i - 1])) << i;
    }
    // At the start there is nothing left to undo, and the failed call must leave the document
    // there for the redo loop that follows.
    EXPECT_FALSE(doc.undo());
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(doc.redo());
        EXPECT_TRUE(same(doc.project(), states[i])) << i;
    }
    expect_current(doc);
    // A new change after an undo drops what could be redone.
    doc.undo();
    // The text must differ from what the cell holds: setting the same text is refused, and a
    // refused change would not show that the redo steps are dropped.
    ASSERT_TRUE(doc.set_cell(0, 0, 0, ColRemarks, "x"));
    EXPECT_FALSE(doc.can_redo());
}

TEST(Document, AGroupOfChangesIsOneStep) {
    Document doc(building());
    const Project before = doc.project();
    doc.begin("استيراد");
    ASSERT_TRUE(doc.add_floor(2, {"السطح", {}}));
    // begin() nests. The inner name is not kept, and the inner end() closes nothing: the group
    // becomes a step at the outer end(), under the outer name.
    doc.begin("nested");
    ASSERT_TRUE(doc.add_member(2, 0, {MemberType::Wall, "W1", 2, "", {}}));
    // Rows go into member 0 of floor 2, both made a moment ago in this group. Undo must therefore
    // take the parts back last first, or the rows would have no member to leave.
    ASSERT_TRUE(doc.insert_rows(2, 0, 0, {mark("1", "10", "00", {"3000"}, "20"), mark("2", "12", "21", {"200", "900", "200"}, "6")}));
    doc.end();
    EXPECT_FALSE(doc.undo());  // not before the group ends
    ASSERT_TRUE(doc.set_cell(2, 0, 1, ColBarsEach, "8"));
    doc.end();
    const Project after = doc.project();
    expect_current(doc);
    EXPECT_EQ(doc.undo_name(), "استيراد");
    // The listener is set after the group has ended, so seen holds only what undo sends: one
    // notice for four changes.
    std::vector<Changed> seen;
    doc.set_listener([&](const Changed& c) { seen.push_back(c); });
    ASSERT_TRUE(doc.undo());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Changed::Whole);  // floors, members and rows at once
    EXPECT_TRUE(same(doc.project(), before));
    EXPECT_FALSE(doc.modified());
    // One undo took back all four changes and found nothing before them.
    EXPECT_FALSE(doc.can_undo());
    expect_current(doc);
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(same(doc.project(), after));
    expect_current(doc);
    // An empty group leaves no step.
    doc.begin("nothing");
    doc.end();
    // The redone group is still the last step. An empty step would have put its own name here and
    // cost the user an undo that does nothing.
    EXPECT_EQ(doc.undo_name(), "استيراد");
}

TEST(Document, RefusedChangesChangeNothing) {
    Document doc(building());
    const long long changes = doc.changes();
    EXPECT_FALSE(doc.set_cell(5, 0, 0, ColMark, "x"));
    EXPECT_FALSE(doc.set_cell(0, 0, 9, ColMark, "x"));
    // column_count is one past the last column, the first value out of range.
    EXPECT_FALSE(doc.set_cell(0, 0, 0, column_count, "x"));
    EXPECT_FALSE(doc.set_cell(0, 0, 0, ColMark, "1"));  // as it is
    // F1 has two rows, so five from row 1 run past the end. The call is refused whole, not cut
    // down to the rows there are.
    EXPECT_FALSE(doc.remove_rows(0, 0, 1, 5));
    // With two rows the places to insert are 0, 1 and 2, the last being the end. Place 3 would
    // leave a gap.
    EXPECT_FALSE(doc.insert_rows(0, 0, 3, {Mark{}}));
    EXPECT_FALSE(doc.move_member(0, 0, 0, 0));
    // A move's target is counted in the list as it stands afterwards. Floor 0 has two members, so
    // the last place is 1, and 2 is out of range.
    EXPECT_FALSE(doc.move_member(0, 0, 0, 2));
    EXPECT_FALSE(doc.move_floor(0, 2));
    EXPECT_FALSE(doc.remove_floor(-1));
    // Two floors give room for a copy at 0, 1 or 2.
    EXPECT_FALSE(doc.copy_floor(0, 3, "x"));
    EXPECT_FALSE(doc.set_settings(doc.project().settings));
    EXPECT_FALSE(doc.set_cutting_pieces({}));  // the list held as it is
    EXPECT_EQ(doc.changes(), changes);
    EXPECT_FALSE(doc.can_undo());
    EXPECT_FALSE(doc.modified());
}

TEST(Document, HistoryIsDeepAndBounded) {
    Document doc(building());
    const Project before = doc.project();
    const int edits_made = static_cast<int>(Document::history_depth) + 200;
    // A text equal to the cell's would be refused, so neighbours must differ: i = 0 gives "1 "
    // with a blank, i = 1 gives "2", i = 6 gives "7 ", i = 7 gives "1". The first also differs
    // from the "8" that building() has there.
    for (int i = 0; i < edits_made; ++i) ASSERT_TRUE(doc.set_cell(1, 0, 0, ColBarsEach, std::to_string(i % 7 + 1) + (i % 2 ? "" : " ")));
    int undone = 0;
    while (doc.undo()) ++undone;
    // The first 200 changes can no longer be undone. The last of them was i = 199, and 199 % 7 + 1
    // is 4, so the cell is left at "4" where building() has "8".
    EXPECT_EQ(undone, static_cast<int>(Document::history_depth));
    // The oldest changes are gone: the project is not back where it began,
    // and it says so.
    EXPECT_FALSE(same(doc.project(), before));
    EXPECT_TRUE(doc.modified());
    expect_current(doc);
}

TEST(Document, SavedStateAndListener) {
    Document doc(building());
    std::vector<Changed> seen;
    doc.set_listener([&](const Changed& c) { seen.push_back(c); });
    doc.set_cell(1, 0, 2, ColA, "5");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Changed::Cell);
    EXPECT_EQ(seen[0].row, 2);
    // Saving moves the point that modified() measures from: the undo then leads away from it and
    // the redo back to it.
    doc.mark_saved();
    EXPECT_FALSE(doc.modified());
    doc.undo();
    EXPECT_TRUE(doc.modified());
    doc.redo();
    EXPECT_FALSE(doc.modified());
    doc.remove_member(0, 0);
    EXPECT_EQ(seen.back().kind, Changed::Members);
    // reset() puts in another project, empties the history and counts as saved. The listener stays
    // set and hears of it as a change of the whole.
    doc.reset(building());
    EXPECT_EQ(seen.back().kind, Changed::Whole);
    EXPECT_FALSE(doc.modified());
    EXPECT_FALSE(doc.can_undo());
}

TEST(Document, ACellEditMovesOnlyItsTotals) {
    Document doc(building());
    // Two totals the edit must not touch: the 12 mm steel of the other floor, and the 10 mm steel
    // of C1, which is member 0 of the same floor.
    const double slab_before = doc.floor_totals(0).at(12);
    const double beam10 = doc.member_totals(1, 0).at(10);
    // The bad cell of the slab put right: its steel now counts.
    ASSERT_TRUE(doc.set_cell(1, 2, 1, ColDiameter, "١٢"));
    EXPECT_TRUE(doc.value(1, 2, 1).ok);
    // 30 bars of 4.8 m are 144 m, and at 144 / 162 kg per metre they weigh 128 kg. The untouched
    // totals below are compared exactly, as nothing should have counted them again differently.
    EXPECT_NEAR(doc.member_totals(1, 2).at(12), 30 * 4.8 * 144 / 162.0, 1e-9);
    EXPECT_EQ(doc.floor_totals(0).at(12), slab_before);
    EXPECT_EQ(doc.member_totals(1, 0).at(10), beam10);
    expect_current(doc);
}

}  // namespace
