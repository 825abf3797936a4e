#include "icons.h"

#include <QDir>
#include <QFileInfo>

namespace formkit {

QIcon resource_icon(const QString& name) {
    QIcon icon;
    const QDir dir(":/icons/" + name);
    for (const QFileInfo& file : dir.entryInfoList({"*.png"}, QDir::Files)) {
        bool ok = false;
        const int size = file.baseName().toInt(&ok);
        if (ok) icon.addFile(file.filePath(), QSize(size, size));
    }
    return icon;
}

}  // namespace formkit
