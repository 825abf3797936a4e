// The main window's image list, drawn here in the sixteen colours of the
// classic palette, and its window icon.
#pragma once

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QStringList>

namespace vardel {

// Keyed 16 x 16 pictures, indexes counted from 1. Light grey (192, 192, 192)
// is the mask colour: it shows as transparent in the icons.
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);

    static QColor mask_color() { return {192, 192, 192}; }
    QStringList keys() const { return keys_; }
    int count() const { return int(images_.size()); }
    QImage image(int index) const;            // 1-based; null when out of range
    QImage image(const QString& key) const;   // null for an unknown key
    QIcon icon(const QString& key) const;     // the picture with its mask applied

private:
    QStringList keys_;
    QList<QImage> images_;
};

// The sixteen colours the pictures use.
const QList<QColor>& classic_palette();

QIcon steel_window_icon();

}  // namespace vardel
