// Template buttons widened to the left for their texts.
#include "ui/controls/ButtonPlacement.h"

#include <QPushButton>

#include <algorithm>

// The right edge is the template's or `maxRight`, whichever is further left, and the extra width
// goes to the left: with a place spanning 100 to 174 (width 75) and a text hint of 90, the button
// starts at 175 - 90 = 85.
void PlaceButtonForText(QPushButton* button, const QRect& place, int maxRight)
{
    const int width = std::max(place.width(), button->sizeHint().width());
    const int right = std::min(place.right(), maxRight);
    button->setGeometry(right + 1 - width, place.top(), width, place.height());
}

void PlaceButtonPairForText(QPushButton* left, const QRect& leftPlace, QPushButton* right, const QRect& rightPlace)
{
    // The right button is placed first, because where the left one may end depends on where the
    // right one now starts.
    PlaceButtonForText(right, rightPlace);
    // The template's gap (rightPlace.left() - leftPlace.right()) is kept: with a gap of 6 and the
    // right button starting at 170, the left one ends at 164 at most.
    PlaceButtonForText(left, leftPlace, right->x() - (rightPlace.left() - leftPlace.right()));
}
