#pragma once
#include <QRectF>
#include <QString>

// An integer rectangle whose right and bottom edges lie outside it (width =
// right - left), as the window layout code measures placeholders.
struct FitRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const FitRect&) const = default;
};

// Fits a picture of width x height into the bounds keeping its aspect ratio,
// centred. A picture without size (0 in either direction) gives the empty
// rectangle (0, 0, 0, 0). Always 0.
int FitImageRect(unsigned width, unsigned height, const FitRect& bounds, FitRect& out);

// The same for the picture in a file, as (x, y, width, height); a picture
// that cannot be read gives the empty rectangle. Always 0.
int GetImageFitRect(const QString& path, const FitRect& bounds, QRectF& out);
