// A takeoff project in a file of its own (.vardel): JSON, UTF-8, with the
// version of its format, always written whole; and the recovery copy that
// keeps the latest changes between saves, for the next start after a crash.
#pragma once

#include "file_system.h"
#include "takeoff.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLockFile;

namespace project_file {

inline constexpr const char* extension = ".vardel";
inline constexpr const char* recovery_extension = ".recovery";
inline constexpr int format_version = 1;
// A project file is never larger (the damage of something else).
inline constexpr long long largest_file = 512LL << 20;

// The project as the bytes of its file.
std::string to_json(const takeoff::Project&);

// A project read back whole, or nothing and why (Arabic: what and where).
struct Loaded {
    bool ok = false;
    std::string error;
    takeoff::Project project;
    std::string recovery_of;  // a recovery copy: the file it belongs to ("" unsaved)
};
Loaded from_json(std::string_view bytes);

// `path` with the extension added when it has none of its own.
std::string with_extension(const std::string& path);
// Why a project may not be written to or read from `path` (Arabic), or "":
// the slab record file and its temporary file keep their own names.
std::string refused_name(const std::string& path);

Loaded load(const std::string& path, fileio::FileSystem& fs = fileio::real_file_system());

struct Saved {
    bool ok = false;
    std::string error;  // Arabic
};
// Written whole (the file holds the new project or the old one, never a
// part); on success the recovery copy beside it is removed.
Saved save(const std::string& path, const takeoff::Project&, fileio::FileSystem& fs = fileio::real_file_system());

// Where the recovery copy of a project goes: beside its file, or for a
// project never saved a file in `app_data_folder` (its first place; each
// running Vardel with an unsaved project keeps a place of its own there,
// held by a lock file while it runs).
std::string recovery_path(const std::string& project_path, const std::string& app_data_folder);
inline constexpr int unsaved_places = 16;
// The user's app-data folder (Qt's AppDataLocation), made when missing.
std::string default_app_data_folder();

// Keeps the recovery copy of the project being edited. The window calls
// changed() after each change; the copy is written at most every
// `interval`, and a change that came sooner is written by the next call of
// changed() or flush() (a timer of the window) once the interval is over.
// In the background, the copy is written on a thread of its own from a
// copy of the project, so typing never waits for the disk (a large
// building's copy takes tens of ms); a newer copy waiting replaces an older
// one not yet begun, and wait() waits for it. Otherwise changed() returns
// once the copy is written.
class Recovery {
public:
    using Clock = std::chrono::steady_clock;
    enum class Writing { Here, Background };
    explicit Recovery(std::string app_data_folder, Clock::duration interval = std::chrono::seconds(3),
                      fileio::FileSystem& fs = fileio::real_file_system(), Writing writing = Writing::Here);
    ~Recovery();  // finishes a copy being written
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;
    // The project's file ("" while unsaved). A copy of the old place is removed.
    void set_project_path(const std::string& path);
    // True when a copy was written (in the background: begun) now.
    bool changed(const takeoff::Project&, Clock::time_point now = Clock::now());
    bool due() const { return pending_; }
    bool flush(const takeoff::Project&, Clock::time_point now = Clock::now());
    // After a save, or a close without changes to keep: the copy is removed
    // (one being written is finished first, then removed).
    void clear();
    // Until the copies begun are written.
    void wait();
    // Whether the last copy written failed (a full disk ...).
    bool failed() const;
    std::string path() const;

private:
    struct Worker;
    std::string folder_, project_;
    Clock::duration interval_;
    fileio::FileSystem& fs_;
    bool pending_ = false, failed_ = false;
    std::optional<Clock::time_point> last_;
    std::unique_ptr<Worker> worker_;  // in the background only
    // The place of an unsaved project's copy, taken at its first copy.
    std::string unsaved_path() const;
    mutable int place_ = 0;
    mutable std::unique_ptr<QLockFile> place_lock_;
};

// The recovery copies left by a run that did not end well: the unsaved
// projects' (not those of a Vardel still running), and those beside the
// files given (the recent projects).
struct Found {
    std::string recovery_path;
    std::string project_path;  // "" for a project never saved
};
std::vector<Found> find_recoveries(const std::string& app_data_folder, const std::vector<std::string>& project_paths,
                                   fileio::FileSystem& fs = fileio::real_file_system());
// A recovery copy read back (Loaded::recovery_of says whose it is).
Loaded load_recovery(const std::string& recovery_path, fileio::FileSystem& fs = fileio::real_file_system());
// A recovery copy the user did not want, removed.
void discard_recovery(const std::string& recovery_path, fileio::FileSystem& fs = fileio::real_file_system());

}  // namespace project_file
