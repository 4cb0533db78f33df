#pragma once
#include <QRect>
#include <QSize>
#include <cmath>

// Dialog layouts are given in dialog units; on screen one unit is 1.5 pixels
// across and 1.625 pixels down.
// clang-format off
inline int DuX(double x) { return static_cast<int>(std::lround(x * 1.5)); }
inline int DuY(double y) { return static_cast<int>(std::lround(y * 1.625)); }
inline QRect DuRect(double x, double y, double w, double h) { return QRect(DuX(x), DuY(y), DuX(w), DuY(h)); }
inline QSize DuSize(double w, double h) { return QSize(DuX(w), DuY(h)); }
// clang-format on
