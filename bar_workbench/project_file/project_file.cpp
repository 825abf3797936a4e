/*
 * Writes a takeoff project as JSON, reads it back with checks on its values, and keeps a recovery
 * copy while the project is being edited. Saving goes from root_json through save_replacing, and
 * loading goes from read_whole through from_json to Reader, which stops at the first bad value and
 * says where it stands. Recovery limits how often copies are written and can hand them to a worker
 * thread, with the waiting job and its state guarded by one mutex. Copies have the project's own
 * format plus one key naming the project they belong to, so the same from_json reads both.
 */
#include "project_file.h"

#include "record_names.h"
#include "whole_file.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cmath>

namespace project_file {

using namespace takeoff;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

// Indexed by the MemberType value when writing, and searched to get that value back when reading.
// The order must therefore follow the enum, and changing a word makes files that already hold it
// unreadable.
const char* const type_ids[member_type_count] = {"footing", "tie_beam", "neck_column", "column", "beam",
                                                 "slab",    "stair",    "wall",        "other"};
// The position here is the WeightRule value, in both directions, so the order must match that
// enum.
const char* const weight_ids[] = {"d2_162", "slab_form", "beam_form", "bs4449"};
const char* const cell_keys[column_count] = {"mark", "diameter", "shape", "A", "B", "C", "D", "E", "bars_each", "length", "remarks"};

// Empty cells are left out, and Reader::text takes a missing key as empty, so a mark comes back
// the same after a save and a load.
QJsonObject mark_json(const Mark& m) {
    QJsonObject o;
    for (int c = 0; c < column_count; ++c)
        if (!cell(m, c).empty()) o.insert(cell_keys[c], q(cell(m, c)));
    return o;
}

}  // namespace

namespace {

// Builds the tree from the inside out, marks into members and members into floors, because
// inserting an array into a JSON object stores its value at that moment. Filling the array
// afterwards would not change the object.
QJsonObject root_json(const Project& p) {
    QJsonObject settings{
        {"rounding_mm", p.settings.rounding_mm},
        {"length_rule", p.settings.rule == shapes::LengthRule::PlainSum ? "plain_sum" : "standard"},
        {"weights", weight_ids[static_cast<int>(p.settings.weights)]},
    };
    QJsonArray laps;
    for (const LapRow& r : p.settings.laps)
        laps.append(QJsonObject{{"diameter_mm", r.diameter_mm}, {"diameters", r.diameters}, {"minimum_mm", r.minimum_mm}});
    settings.insert("laps", laps);
    QJsonArray floors;
    for (const Floor& f : p.floors) {
        QJsonArray members;
        for (const Member& m : f.members) {
            QJsonArray marks;
            for (const Mark& k : m.marks) marks.append(mark_json(k));
            members.append(QJsonObject{{"type", type_ids[static_cast<int>(m.type)]},
                                       {"name", q(m.name)},
                                       {"count", static_cast<double>(m.count)},
                                       {"notes", q(m.notes)},
                                       {"marks", marks}});
        }
        floors.append(QJsonObject{{"name", q(f.name)}, {"members", members}});
    }
    QJsonArray pieces;
    for (const cutting::Piece& piece : p.cutting_pieces)
        pieces.append(QJsonObject{{"diameter_mm", piece.diameter_mm},
                                  {"length_mm", static_cast<double>(piece.length)},
                                  {"count", static_cast<double>(piece.count)},
                                  {"source", q(piece.source)}});
    return QJsonObject{
        {"format", format_version}, {"program", "Vardel"},  {"name", q(p.name)},   {"engineer", q(p.engineer)},
        {"client", q(p.client)},    {"settings", settings}, {"floors", floors},    {"cutting_pieces", pieces},
    };
}

// The size is passed along with the pointer, so the string takes exactly the bytes of the JSON
// text.
std::string bytes_of(const QJsonObject& root, QJsonDocument::JsonFormat format) {
    const QByteArray bytes = QJsonDocument(root).toJson(format);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

std::string to_json(const Project& p) { return bytes_of(root_json(p), QJsonDocument::Indented); }

namespace {

// Reading with the place of each value at hand, so a refusal says where.
struct Reader {
    std::string where;  // "الدور 2، العنصر C1، العلامة 3"
    std::string error;

    // Keeps the first message only, with the place in front when one is set. It answers false so
    // that a check can refuse and return in one statement.
    bool fail(const std::string& what) {
        if (error.empty()) error = where.empty() ? what : where + ": " + what;
        return false;
    }
    // A missing or null value leaves `out` as it was, which is empty in a freshly made project.
    // Any other value that is not a string is refused.
    bool text(const QJsonObject& o, const char* key, const char* name, std::string& out) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull()) return true;  // absent: empty
        if (!v.isString()) return fail(std::string(name) + " ليس نصًا");
        out = s(v.toString());
        return true;
    }
    // A whole number from low to high (a missing one is `fallback`).
    bool whole(const QJsonObject& o, const char* key, const char* name, double low, double high, long long& out,
               std::optional<long long> fallback = std::nullopt) {
        // Only an absent key takes the fallback. A null is present, so it falls through to the
        // number check and is refused.
        const QJsonValue v = o.value(key);
        if (v.isUndefined() && fallback) {
            out = *fallback;
            return true;
        }
        if (!v.isDouble()) return fail(std::string(name) + " غير مذكور أو ليس عددًا");
        const double x = v.toDouble();
        // The range is checked before the cast, so the conversion to an integer cannot overflow.
        // With a range of 1 to 100, 12 passes, while 0, 101 and 12.5 are refused.
        if (!(x >= low && x <= high) || x != std::floor(x))
            return fail(std::string(name) + " " + number(x) + " خارج المدى (" + number(low) + " إلى " + number(high) + ")");
        out = static_cast<long long>(x);
        return true;
    }
    // Like whole(), but fractions are allowed and a fallback is always given, so a missing key is
    // never an error here.
    bool real(const QJsonObject& o, const char* key, const char* name, double low, double high, double& out,
              double fallback) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            out = fallback;
            return true;
        }
        if (!v.isDouble()) return fail(std::string(name) + " ليس عددًا");
        const double x = v.toDouble();
        if (!(x >= low && x <= high))
            return fail(std::string(name) + " " + number(x) + " خارج المدى (" + number(low) + " إلى " + number(high) + ")");
        out = x;
        return true;
    }
    // A missing list leaves `out` empty, so the caller's loop simply does not run; a null is
    // refused as not being a list.
    bool array(const QJsonObject& o, const char* key, const char* name, QJsonArray& out) {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) return true;
        if (!v.isArray()) return fail(std::string(name) + " ليست قائمة");
        out = v.toArray();
        return true;
    }
    static std::string number(double x) {
        // Whole values print without decimals, so 25 gives "25" while 0.5 gives "0.500000". The
        // bound keeps the cast within the range of long long.
        if (x == std::floor(x) && std::abs(x) < 1e15) return std::to_string(static_cast<long long>(x));
        return std::to_string(x);
    }

    bool settings(const QJsonObject& o, Settings& out) {
        where = "الإعدادات";
        long long rounding = 25;
        // The missing-key value is the last argument, 25; the range allows 0 as well.
        if (!whole(o, "rounding_mm", "تقريب طول القص", 0, 1000, rounding, 25)) return false;
        out.rounding_mm = static_cast<int>(rounding);
        // toString gives its argument when the key is missing, so files without a rule read as
        // "standard"; an unknown word is refused below.
        const QString rule = o.value("length_rule").toString("standard");
        if (rule == "standard") out.rule = shapes::LengthRule::Standard;
        else if (rule == "plain_sum") out.rule = shapes::LengthRule::PlainSum;
        else return fail("قاعدة الطول \"" + s(rule) + "\" غير معروفة");
        const QString weights = o.value("weights").toString("d2_162");
        const auto w = std::find(std::begin(weight_ids), std::end(weight_ids), s(weights));
        if (w == std::end(weight_ids)) return fail("قاعدة الوزن \"" + s(weights) + "\" غير معروفة");
        // The distance from the start of the table is the enum's value: "slab_form", found at
        // position 1, becomes WeightRule value 1.
        out.weights = static_cast<WeightRule>(w - std::begin(weight_ids));
        QJsonArray laps;
        if (!array(o, "laps", "جدول الوصلات", laps)) return false;
        for (int i = 0; i < laps.size(); ++i) {
            where = "الإعدادات، الوصلة " + std::to_string(i + 1);
            if (!laps[i].isObject()) return fail("ليست بيانات وصلة");
            const QJsonObject l = laps[i].toObject();
            LapRow row;
            long long d = 0;
            // The diameter has no fallback, so a lap row without one is refused, while the two
            // lengths below default to 40 diameters and a minimum of 0.
            if (!whole(l, "diameter_mm", "القطر", 1, max_diameter_mm, d)) return false;
            row.diameter_mm = static_cast<int>(d);
            if (!real(l, "diameters", "طول الوصلة بالأقطار", 0, 1000, row.diameters, 40)) return false;
            if (!real(l, "minimum_mm", "أقل طول للوصلة", 0, 1e6, row.minimum_mm, 0)) return false;
            out.laps.push_back(row);
        }
        return true;
    }

    // Adds its own place to the end of `where`, so the caller must set `where` back to the member
    // before each mark. Otherwise the second mark's message would name the first one too.
    bool mark(const QJsonValue& v, int row, Mark& out) {
        if (!v.isObject()) return fail("ليست بيانات علامة");
        const QJsonObject o = v.toObject();
        static const char* names[column_count] = {"العلامة", "القطر", "رمز الشكل", "البعد A", "البعد B", "البعد C",
                                                  "البعد D", "البعد E", "عدد الأسياخ", "طول القص", "الملاحظات"};
        // The mark's own name says where, once it is read.
        if (!text(o, cell_keys[ColMark], names[ColMark], out.mark)) return false;
        where += out.mark.empty() ? "، الصف " + std::to_string(row + 1) : "، العلامة " + out.mark;
        // Starts at 1 because the mark's name, the first column, was read above to complete
        // `where`.
        for (int c = 1; c < column_count; ++c)
            if (!text(o, cell_keys[c], names[c], cell(out, c))) return false;
        return true;
    }

    // Until the name is read, errors give the member's number in its floor; after that they give
    // the name. The finished text is kept in `here`, from which each mark starts afresh.
    bool member(const QJsonValue& v, const std::string& floor_where, int index, Member& out) {
        where = floor_where + "، العنصر " + std::to_string(index + 1);
        if (!v.isObject()) return fail("ليست بيانات عنصر");
        const QJsonObject o = v.toObject();
        if (!text(o, "name", "اسم العنصر", out.name)) return false;
        const std::string here = out.name.empty() ? where : floor_where + "، العنصر " + out.name;
        where = here;
        const QString type = o.value("type").toString("other");
        const auto t = std::find(std::begin(type_ids), std::end(type_ids), s(type));
        if (t == std::end(type_ids)) return fail("نوع العنصر \"" + s(type) + "\" غير معروف");
        // As with the weights, the position in type_ids is the enum's value, so "tie_beam" at
        // position 1 becomes MemberType value 1.
        out.type = static_cast<MemberType>(t - std::begin(type_ids));
        if (!whole(o, "count", "عدد العناصر", 1, static_cast<double>(max_count), out.count, 1)) return false;
        if (!text(o, "notes", "الملاحظات", out.notes)) return false;
        QJsonArray marks;
        if (!array(o, "marks", "العلامات", marks)) return false;
        // Sized once before the loop, so each mark is read straight into its final slot and no
        // element moves while it is being filled.
        out.marks.resize(static_cast<size_t>(marks.size()));
        for (int i = 0; i < marks.size(); ++i) {
            where = here;
            if (!mark(marks[i], i, out.marks[static_cast<size_t>(i)])) return false;
        }
        return true;
    }

    // Fills `p` as it goes, so after a false it may be half read. from_json therefore reads into a
    // local project and hands it over only on success.
    bool project(const QJsonObject& root, Project& p) {
        if (!text(root, "name", "اسم المشروع", p.name) || !text(root, "engineer", "المهندس", p.engineer) ||
            !text(root, "client", "العميل", p.client))
            return false;
        // A file without settings keeps the defaults of Settings; a value that is present but not
        // an object is refused.
        const QJsonValue settings_value = root.value("settings");
        if (!settings_value.isUndefined()) {
            if (!settings_value.isObject()) return fail("الإعدادات ليست بيانات إعدادات");
            if (!settings(settings_value.toObject(), p.settings)) return false;
        }
        where.clear();
        QJsonArray floors;
        if (!array(root, "floors", "الأدوار", floors)) return false;
        // The vector is not resized again after this, which keeps the `floor` reference taken in
        // the loop valid while its members are read.
        p.floors.resize(static_cast<size_t>(floors.size()));
        for (int f = 0; f < floors.size(); ++f) {
            const std::string floor_where = "الدور " + std::to_string(f + 1);
            where = floor_where;
            if (!floors[f].isObject()) return fail("ليست بيانات دور");
            const QJsonObject fo = floors[f].toObject();
            Floor& floor = p.floors[static_cast<size_t>(f)];
            if (!text(fo, "name", "اسم الدور", floor.name)) return false;
            QJsonArray members;
            if (!array(fo, "members", "العناصر", members)) return false;
            floor.members.resize(static_cast<size_t>(members.size()));
            for (int m = 0; m < members.size(); ++m)
                if (!member(members[m], floor_where, m, floor.members[static_cast<size_t>(m)])) return false;
        }
        QJsonArray pieces;
        where.clear();
        if (!array(root, "cutting_pieces", "قطع قائمة القص", pieces)) return false;
        for (int i = 0; i < pieces.size(); ++i) {
            where = "قائمة القص، القطعة " + std::to_string(i + 1);
            if (!pieces[i].isObject()) return fail("ليست بيانات قطعة");
            const QJsonObject o = pieces[i].toObject();
            cutting::Piece piece;
            long long d = 0, length = 0;
            // The three numbers have no fallback, so a piece lacking its diameter, length or count
            // is refused; only the source may be missing.
            if (!whole(o, "diameter_mm", "القطر", 1, max_diameter_mm, d) ||
                !whole(o, "length_mm", "الطول", 1, 1e6, length) ||
                !whole(o, "count", "العدد", 1, 1e9, piece.count) || !text(o, "source", "المصدر", piece.source))
                return false;
            piece.diameter_mm = static_cast<int>(d);
            piece.length = length;
            p.cutting_pieces.push_back(std::move(piece));
        }
        return true;
    }
};

// Cuts after the last slash of either kind, so "a/b\c.txt" gives "c.txt"; a path without any slash
// is already the name.
std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// tolower is undefined for negative values, and the bytes of an Arabic name are negative where
// char is signed, hence the cast to unsigned char first.
std::string lower(std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// The whole file through the file layer, or why not (Arabic).
bool read_whole(const std::string& path, fileio::FileSystem& fs, std::string& bytes, std::string& error) {
    fileio::Read got = fileio::read_whole(path, static_cast<std::size_t>(largest_file), fs);
    if (got) {
        bytes = std::move(got.bytes);
        return true;
    }
    // The step that failed chooses the message, and the error code is looked at only for a failed
    // open. Whatever is neither an open failure nor an oversized file is reported as an incomplete
    // read.
    switch (got.step) {
    case fileio::Read::Open:
        error = got.error == ENOENT                       ? "الملف غير موجود: " + path
                : got.error == fileio::not_a_regular_file ? "ليس ملفًا عاديًا: " + path
                                                          : "تعذر فتح الملف: " + path;
        break;
    case fileio::Read::Large: error = "الملف أكبر من أن يكون ملف مشروع: " + path; break;
    default: error = "تعذرت قراءة الملف كاملًا: " + path; break;
    }
    return false;
}

// An empty answer means the code has no wording of its own; write() then leaves the cause out of
// its message.
std::string failure_cause(int error) {
    switch (error) {
    case ENOSPC: return "لا توجد مساحة كافية على القرص";
    case EACCES:
    case EPERM:
    case EROFS: return "لا يسمح بالكتابة في هذا المكان";
    case EBUSY: return "الملف مفتوح في برنامج آخر";
    case ENOENT: return "المجلد غير موجود";
    case fileio::not_a_regular_file: return "الاسم لا يدل على ملف عادي";
    default: return "";
    }
}

Saved write(const std::string& path, const std::string& bytes, fileio::FileSystem& fs) {
    const fileio::Saved done = fileio::save_replacing(path, bytes, fs);
    if (done) return {true, ""};
    const std::string cause = failure_cause(done.error);
    return {false, "تعذر حفظ المشروع في " + path + (cause.empty() ? "" : ": " + cause) +
                       ". الملف السابق باق كما كان."};
}

}  // namespace

// Refuses in steps, from the size to the JSON syntax, the program's mark, the format number and
// then the contents, so each kind of bad file gets its own message. `ok` is set last, and a
// refused file leaves the result's project untouched.
Loaded from_json(std::string_view bytes) {
    Loaded out;
    if (static_cast<long long>(bytes.size()) > largest_file) {
        out.error = "الملف أكبر من أن يكون ملف مشروع";
        return out;
    }
    QJsonParseError parse{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &parse);
    if (parse.error != QJsonParseError::NoError) {
        out.error = "ملف المشروع تالف: بنيته مكسورة عند البايت " + std::to_string(parse.offset) + " ولم يُفتح منه شيء";
        return out;
    }
    // object() of a document that holds an array is an empty object, so the lookups can come
    // before isObject() is tested.
    const QJsonObject root = doc.object();
    const QJsonValue format = root.value("format");
    if (!doc.isObject() || !format.isDouble() || root.value("program").toString() != "Vardel") {
        out.error = "هذا الملف ليس ملف مشروع فاردل";
        return out;
    }
    // Checked before the contents are read, so that a file of a newer format is reported as newer
    // and not as damaged because of values this reader does not know.
    if (format.toDouble() > format_version) {
        out.error = "ملف المشروع من إصدار أحدث من هذا البرنامج (الصيغة " + Reader::number(format.toDouble()) +
                    "، وهذا البرنامج يقرأ حتى الصيغة " + std::to_string(format_version) + ")";
        return out;
    }
    // Format numbers are whole and start at 1, so 0, -1 and 0.5 are refused here.
    if (format.toDouble() < 1 || format.toDouble() != std::floor(format.toDouble())) {
        out.error = "ملف المشروع تالف: رقم الصيغة غير صالح";
        return out;
    }
    Reader reader;
    Project p;
    if (!reader.project(root, p)) {
        out.error = "ملف المشروع مرفوض، " + reader.error;
        return out;
    }
    // Only recovery copies carry this key. It stays empty for a saved project, and also for the
    // copy of a project that never had a path.
    out.recovery_of = s(root.value("recovery_of").toString());
    out.project = std::move(p);
    out.ok = true;
    return out;
}

// Only a dot in the file's own name counts, not one in a folder: "v1.2/plan" gets the extension,
// "plan.json" stays as it is, and "plan." gets it as well because its dot has nothing after it.
std::string with_extension(const std::string& path) {
    const std::string name = base_name(path);
    if (name.find('.') != std::string::npos && name.back() != '.') return path;
    return path + extension;
}

// Compares in lower case, so a spelling with capitals is refused too. An empty answer means the
// name may be used.
std::string refused_name(const std::string& path) {
    const std::string name = lower(base_name(path));
    if (name == fileio::record_file_name || name == fileio::record_temp_name)
        return "لا يحفظ المشروع باسم " + base_name(path) + ": هذا الاسم لملف سجلات البلاطات";
    return "";
}

namespace {
// The name refused, or the file a link leads to (a link named x.vardel to
// all.rnf must not let a save replace the records).
std::string refused(const std::string& path, fileio::FileSystem& fs) {
    // The name is tested first because it needs no file system; the link's target and the file
    // itself are looked at only when the name passes.
    if (std::string why = refused_name(path); !why.empty()) return why;
    std::string target;
    if (fs.follow_links(path, target) == 0 && target != path)
        if (std::string why = refused_name(target); !why.empty()) return why;
    // Another path to the record file of this folder (a hard link too).
    if (fileio::is_record_file(path)) return "لا يحفظ المشروع في ملف سجلات البلاطات";
    return "";
}
}  // namespace

Loaded load(const std::string& path, fileio::FileSystem& fs) {
    Loaded out;
    // The reasons refused() gives are worded for saving, so loading uses only the fact of a
    // refusal and says its own sentence.
    if (const std::string why = refused(path, fs); !why.empty()) {
        out.error = "هذا ملف سجلات البلاطات، وليس ملف مشروع";
        return out;
    }
    std::string bytes;
    if (!read_whole(path, fs, bytes, out.error)) return out;
    out = from_json(bytes);
    return out;
}

Saved save(const std::string& path, const Project& p, fileio::FileSystem& fs) {
    if (const std::string why = refused(path, fs); !why.empty()) return {false, why};
    Saved done = write(path, to_json(p), fs);
    // The copy goes only after the project is safely written; after a failed save it may be the
    // only place holding the latest changes.
    if (done.ok) fs.unlink(path + recovery_extension);
    return done;
}

namespace {
// Place 1 has no number, so the names run "unsaved", "unsaved-2", "unsaved-3", each followed by
// the two extensions.
std::string unsaved_place(const std::string& folder, int n) {
    return folder + "/unsaved" + (n > 1 ? "-" + std::to_string(n) : std::string()) + extension + recovery_extension;
}
// Returns the lock not yet taken; the caller tries it and holds the place for as long as it keeps
// the object. With no age limit, a long session never loses its place, while a lock whose process
// has gone can still be taken over.
std::unique_ptr<QLockFile> place_lock(const std::string& copy) {
    auto lock = std::make_unique<QLockFile>(q(copy + ".lock"));
    lock->setStaleLockTime(0);  // held while its Vardel runs, however long
    return lock;
}
}  // namespace

// For a project without a path this names the first unsaved place only, while a running Recovery
// may hold a later one.
std::string recovery_path(const std::string& project_path, const std::string& app_data_folder) {
    if (!project_path.empty()) return project_path + recovery_extension;
    return unsaved_place(app_data_folder, 1);
}

std::string default_app_data_folder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // writableLocation only names the folder and does not create it, so it is made here before any
    // copy or lock is put in it.
    QDir().mkpath(folder);
    return s(folder);
}

namespace {
// What the project's file would hold, with whose copy it is.
bool write_copy(const std::string& path, const Project& project, const std::string& of, fileio::FileSystem& fs) {
    QJsonObject root = root_json(project);
    root.insert("recovery_of", q(of));
    return static_cast<bool>(fileio::save_replacing(path, bytes_of(root, QJsonDocument::Compact), fs));
}
}  // namespace

// One thread that writes the latest copy handed to it.
struct Recovery::Worker {
    std::mutex mutex;
    std::condition_variable wake, idle;
    struct Job { std::string path, of; Project project; };
    std::optional<Job> job;
    bool busy = false, stop = false, failed = false;
    fileio::FileSystem& fs;
    std::thread thread;

    // The thread starts in this initialiser and uses the other members at once. It is declared
    // last so that they are all built before it runs.
    explicit Worker(fileio::FileSystem& f) : fs(f), thread([this] { run(); }) {}
    ~Worker() {
        {
            // The lock is given up before join(); holding it would leave the thread unable to wake
            // and finish, and the join would never return.
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            // A job is tested after waking even when stopping, so a copy handed over just before
            // the end is still written.
            wake.wait(lock, [&] { return stop || job; });
            if (!job) return;  // stopping, nothing left to write
            Job now = std::move(*job);
            job.reset();
            // Set under the same lock that empties `job`, so wait() and clear() cannot see an idle
            // worker between the taking of a job and its writing.
            busy = true;
            // The file is written without the lock, so changed() can leave a newer job meanwhile
            // without waiting for the disk.
            lock.unlock();
            const bool done = write_copy(now.path, now.project, now.of, fs);
            lock.lock();
            busy = false;
            failed = !done;
            idle.notify_all();
        }
    }
};

// Without a background worker, worker_ stays null and changed() writes the copy itself; the
// methods below test for that. `fs` is held by reference and must outlive this object.
Recovery::Recovery(std::string folder, Clock::duration interval, fileio::FileSystem& fs, Writing writing)
    : folder_(std::move(folder)), interval_(interval), fs_(fs),
      worker_(writing == Writing::Background ? std::make_unique<Worker>(fs) : nullptr) {}

Recovery::~Recovery() {
    worker_.reset();  // the copy being written finished before the place is let go
}

void Recovery::set_project_path(const std::string& path) {
    if (path == project_) return;
    // Must come before project_ changes, because clear() removes the copy at the path the old
    // project gives.
    clear();
    project_ = path;
}

// Takes a place on first need and keeps its number, so later calls give the same path. Holding
// place_lock_ is what makes other running copies of the program pass on to the next number.
std::string Recovery::unsaved_path() const {
    if (place_ == 0) {
        // The first place no running Vardel holds (a copy left there by one
        // that crashed is offered before the first change is made).
        for (int n = 1; n <= unsaved_places && place_ == 0; ++n) {
            auto lock = place_lock(unsaved_place(folder_, n));
            if (lock->tryLock(0)) {
                place_ = n;
                place_lock_ = std::move(lock);
            }
        }
        if (place_ == 0) place_ = 1;  // no lock to be had: the first place
    }
    return unsaved_place(folder_, place_);
}

std::string Recovery::path() const { return project_.empty() ? unsaved_path() : project_ + recovery_extension; }

// Writes at most one copy per interval. With an interval of 60 seconds, a change at 0 is written,
// one at 20 only sets pending_, and one at 60 is written again. With a worker, true means the copy
// was handed over, and failed() later tells how the writing went.
bool Recovery::changed(const Project& p, Clock::time_point now) {
    pending_ = true;
    if (last_ && now - *last_ < interval_) return false;
    // Set before the outcome is known, so a failed write also waits a full interval before the
    // next try.
    last_ = now;
    pending_ = false;
    if (!worker_) {
        failed_ = !write_copy(path(), p, project_, fs_);
        return !failed_;
    }
    {
        std::lock_guard lock(worker_->mutex);
        // Replaces a job that has not begun, so only the newest state is written. The path is
        // worked out and the project copied on this thread, so the worker does not touch this
        // object's fields or the project being edited.
        worker_->job = Worker::Job{path(), project_, p};
    }
    worker_->wake.notify_all();
    return true;
}

// Writes a change that the interval held back. It goes through changed() and so still answers
// false while the interval has not passed.
bool Recovery::flush(const Project& p, Clock::time_point now) {
    if (!pending_) return false;
    return changed(p, now);
}

void Recovery::wait() {
    if (!worker_) return;
    std::unique_lock lock(worker_->mutex);
    // Both parts are needed: a job may be waiting while nothing is being written, or be in writing
    // after `job` was emptied.
    worker_->idle.wait(lock, [&] { return !worker_->job && !worker_->busy; });
}

// Tells of the last finished write only; one still waiting or under way does not show here until
// it ends.
bool Recovery::failed() const {
    if (!worker_) return failed_;
    std::lock_guard lock(worker_->mutex);
    return worker_->failed;
}

void Recovery::clear() {
    if (worker_) {
        // A copy not yet begun is dropped; one being written is finished,
        // so that nothing puts the file back after it is removed.
        std::unique_lock lock(worker_->mutex);
        worker_->job.reset();
        worker_->idle.wait(lock, [&] { return !worker_->busy; });
    }
    // An unsaved project's place is only ever ours once taken.
    if (!project_.empty() || place_ > 0) fs_.unlink(path());
    pending_ = false;
    // With no last time, the next change is copied at once instead of waiting out the old
    // interval.
    last_.reset();
}

std::vector<Found> find_recoveries(const std::string& folder, const std::vector<std::string>& paths, fileio::FileSystem& fs) {
    std::vector<Found> out;
    for (int n = 1; n <= unsaved_places; ++n) {
        const std::string unsaved = unsaved_place(folder, n);
        if (fs.presence(unsaved) != fileio::Presence::Present) continue;
        // Held: the copy of a Vardel still running, not a crash's.
        auto lock = place_lock(unsaved);
        // Only a lock held by another counts as a running program. Any other lock error, such as a
        // folder that cannot be written, still lets the copy be offered. A lock gained here is
        // released at the end of the turn.
        if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError) continue;
        out.push_back({unsaved, ""});
    }
    for (const std::string& p : paths) {
        if (p.empty()) continue;
        // The path is not empty here, so the copy lies beside the project and the folder plays no
        // part.
        const std::string r = recovery_path(p, folder);
        if (fs.presence(r) == fileio::Presence::Present) out.push_back({r, p});
    }
    return out;
}

Loaded load_recovery(const std::string& path, fileio::FileSystem& fs) {
    Loaded out;
    std::string bytes;
    if (!read_whole(path, fs, bytes, out.error)) return out;
    // The project the copy belongs to comes back in the result's recovery_of, read by from_json.
    return from_json(bytes);
}

void discard_recovery(const std::string& path, fileio::FileSystem& fs) { fs.unlink(path); }

}  // namespace project_file
