// What an installed program finds beside itself, and where a program that
// keeps its files in the current directory works when started in its own
// folder (the folder of an installed program is often not writable).
#pragma once

#include <QString>
#include <QStringList>

namespace formkit {

// Registers every font file (.ttf, .otf) in `folder` with the application;
// the families they add. A missing folder or a broken file adds nothing.
QStringList register_fonts_in(const QString& folder);

// The folder to work in: `current`, unless it is the program's own folder
// `program`; then `name` inside `documents`.
QString working_folder(const QString& current, const QString& program, const QString& documents,
                       const QString& name);

// The user's documents folder.
QString documents_folder();

// Makes working_folder(...) the current directory, creating it when missing;
// false (and the current directory kept) when it cannot be made or entered.
bool leave_program_folder(const QString& name, const QString& documents = documents_folder());

}  // namespace formkit
