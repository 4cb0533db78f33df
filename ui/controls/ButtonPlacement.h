#pragma once
#include <QRect>

#include <climits>

class QPushButton;

// Puts a push button at its place in the dialog's template, widened to the
// left when its text (a longer translation, the skin's padding) needs more
// room. Its right edge stays, or moves left to `maxRight` when that is
// smaller; height and top stay as placed.
void PlaceButtonForText(QPushButton* button, const QRect& place, int maxRight = INT_MAX);
