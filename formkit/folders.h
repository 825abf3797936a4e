// Where the save and open dialogs of both programs start: the folder the
// user last chose for that kind of file (kept in the settings file, each
// program its own), or the program's first place for it. Kestrum's PDFs
// start in Documents\Kestrum (made when needed), never in the program's
// folder, which a standard user of an install for all users cannot write;
// Vardel's files start in its working folder, beside all.rnf.
#pragma once

#include <QString>

namespace formkit::folders {

enum class Kind { Pdf, Export, Import };

// Set once by a program: its files of every kind start in `name` inside
// the user's documents folder rather than in the current folder.
void start_in_documents(const QString& name);

// The folder a dialog for `kind` opens in: the last one chosen while it
// still exists, else the program's first place (made when it is missing;
// the current folder when it cannot be made).
QString start(Kind kind);
// `name` in that folder, for a save dialog.
QString suggested(Kind kind, const QString& name);
// The file chosen in a dialog for `kind`: its folder is the next start.
void remember(Kind kind, const QString& file);

// `name` inside `documents`, made when missing; empty when it cannot be.
QString documents_subfolder(const QString& documents, const QString& name);

namespace hooks {
// Tests put a folder of their own in place of the user's documents, so
// that they make nothing there (empty: the real one).
void use_documents(const QString& folder);
}  // namespace hooks

}  // namespace formkit::folders
