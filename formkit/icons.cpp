#include "icons.h"

#include <QDir>
#include <QFileInfo>

namespace formkit {

QIcon resource_icon(const QString& name) {
    QIcon icon;
    const QDir dir(":/icons/" + name);
    // The suffix is checked by hand: a name filter would compile a regular
    // expression (PCRE2 and its JIT, about 0.4 MB resident) for this alone.
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
        bool ok = false;
        const int size = file.baseName().toInt(&ok);
        if (ok && file.fileName().endsWith(QLatin1String(".png"))) icon.addFile(file.filePath(), QSize(size, size));
    }
    return icon;
}

}  // namespace formkit
