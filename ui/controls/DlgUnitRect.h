#pragma once
#include <QRect>

// Places a control given in dialog units: 1.5 pixels per unit across and
// 1.625 down, the scale every fixed-size dialog of the program is laid out in.
inline QRect DlgUnitRect(int x, int y, int w, int h)
{
    return QRect(qRound(x * 1.5), qRound(y * 1.625), qRound(w * 1.5), qRound(h * 1.625));
}

inline QSize DlgUnitSize(int w, int h)
{
    return QSize(qRound(w * 1.5), qRound(h * 1.625));
}
