// Centring a picture in its bounds, from its size or from its file.
#include "ImageFit.h"

#include <QImageReader>

int FitImageRect(unsigned width, unsigned height, const FitRect& bounds, FitRect& out)
{
    // A zero side would make the ratio below divide by zero, so that case returns the empty
    // rectangle first.
    if (width == 0 || height == 0) {
        out = FitRect{};
        return 0;
    }
    const double bw = double(bounds.right) - bounds.left;
    const double bh = double(bounds.bottom) - bounds.top;
    const double picture = double(width) / double(height);
    // This compares the width-to-height ratios. For example, bounds 0..200 by 0..100 (ratio 2) and
    // a 400x100 picture (ratio 4) take this branch: h = 200/400*100 = 50, top = 50 - 25 = 25 and
    // bottom = 75.
    if (bw / bh < picture) {
        // Wider than the bounds: fill the width.
        const int h = int((bw / width) * height);
        out.left = bounds.left;
        out.right = bounds.right;
        out.top = (bounds.top + bounds.bottom) / 2 - h / 2;
        out.bottom = out.top + h;
    } else {
        const int w = int((bh / height) * width);
        out.left = (bounds.left + bounds.right) / 2 - w / 2;
        out.right = out.left + w;
        out.top = bounds.top;
        out.bottom = bounds.bottom;
    }
    return 0;
}

int GetImageFitRect(const QString& path, const FitRect& bounds, QRectF& out)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    FitRect fit;
    // A file that cannot be read has an invalid size, so 0 x 0 is passed and the result is empty.
    FitImageRect(size.isValid() ? unsigned(size.width()) : 0u, size.isValid() ? unsigned(size.height()) : 0u, bounds,
                 fit);
    // The right and bottom edges lie outside the rectangle, so their differences give the QRectF
    // width and height directly.
    out = QRectF(float(fit.left), float(fit.top), float(fit.right - fit.left), float(fit.bottom - fit.top));
    return 0;
}
