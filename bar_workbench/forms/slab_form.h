// The slab form: bar lengths, steel mass, concrete volume and steel ratio of
// one slab, recomputed as the user types, and the pages of all.rnf.
#pragma once

#include "form.h"
#include "slab_bar_calculation.h"
#include "slab_records.h"
#include "windows.h"

class QCloseEvent;

namespace vardel {

class SlabForm : public formkit::Form {
    Q_OBJECT
public:
    explicit SlabForm(QWidget* parent = nullptr);
    ~SlabForm() override;

    // The file layer that slab forms made from now on open all.rnf with
    // (nullptr: the real one). Tests make a write, sync or rename fail.
    static void use_file_system(fileio::FileSystem* fs);

    // The record shown and its twelve boxes as the user sees them, in
    // record order: what the reports take for it.
    long long current_record() const { return records_.current_record(); }
    slabfile::Record box_texts() const;

protected:
    // Writes back the record shown when it was edited, then closes the file.
    void closeEvent(QCloseEvent* e) override;

private:
    slabcalc::SlabBarCalculation read_inputs() const;
    void recompute();  // Click of Command1
    void dimension_changed();
    void option_clicked(bool long_group);
    void updatelabel();

    void SHOWDATA();                     // the record shown into the twelve boxes
    void load();
    void add();
    void next();
    void previous();
    void remove();
    void exit();
    void report(const slabfile::Status& s, const QString& consequence, bool deleting = false);

    formkit::DialogSlot l1_, l11_, l2_, l22_;
    slabfile::SlabRecords records_;
    bool closed_ = false;
};

}  // namespace vardel
