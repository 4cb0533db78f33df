// A template button widened to the left for its text.
#include "ui/controls/ButtonPlacement.h"

#include <QPushButton>

#include <algorithm>

void PlaceButtonForText(QPushButton* button, const QRect& place, int maxRight)
{
    const int width = std::max(place.width(), button->sizeHint().width());
    const int right = std::min(place.right(), maxRight);
    button->setGeometry(right + 1 - width, place.top(), width, place.height());
}
