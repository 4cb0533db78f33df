#pragma once
#include <QRect>

#include <climits>

class QPushButton;

// Puts a push button at its place in the dialog's template, widened to the
// left when its text (a longer translation, the skin's padding) needs more
// room. Its right edge stays, or moves left to `maxRight` when that is
// smaller; height and top stay as placed.
void PlaceButtonForText(QPushButton* button, const QRect& place, int maxRight = INT_MAX);

// Puts two neighbouring buttons (OK and Cancel, say) at their places, each
// widened to the left for its text; the left one keeps the template's gap to
// the right one.
void PlaceButtonPairForText(QPushButton* left, const QRect& leftPlace, QPushButton* right, const QRect& rightPlace);
