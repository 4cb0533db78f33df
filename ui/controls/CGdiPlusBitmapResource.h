#pragma once
#include "ui/controls/CGdiPlusBitmap.h"

#include <QByteArray>

// A picture loaded from the program's own resources (ui/quillex.qrc), by
// resource path or by its number and type (see ArtPaths.h).
class CGdiPlusBitmapResource : public CGdiPlusBitmap {
public:
    CGdiPlusBitmapResource() = default;
    ~CGdiPlusBitmapResource() override;

    // Deletes the picture and the copy of the resource's bytes.
    void Clear() override;

    // Loads the picture from the resource. False, and empty, when the resource
    // does not exist or does not hold a picture of that type.
    bool Load(const QString& resourcePath, const QString& type = QStringLiteral("PNG"));
    bool Load(int id, const QString& type = QStringLiteral("PNG"));

    // The path it was loaded from (empty when empty).
    const QString& Path() const { return m_path; }

private:
    QByteArray m_data;  // the resource's bytes, kept as long as the picture
    QString m_path;
};
