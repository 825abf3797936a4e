// Window icons from the PNGs the build renders out of each program's icon
// file and puts into its resources.
#pragma once

#include <QIcon>
#include <QString>

namespace formkit {

// Every size of icon `name` (:/icons/<name>/<size>.png); null when the
// program carries no such icon.
QIcon resource_icon(const QString& name);

}  // namespace formkit
