#pragma once
#include <QString>

class QFontMetrics;

// Long paths and texts in the windows: a field shows as much as fits, cut in
// the middle with an ellipsis, and its tip shows the whole text on lines short
// enough for any screen, so that neither a window nor a tip grows with the
// length of a stored path.

// The most characters on one line of a tip.
constexpr int kTipLineChars = 100;

// `text` broken into lines of at most kTipLineChars characters, after a "/"
// (or a blank) where one is near the end of the line, else anywhere. A text
// that fits on one line comes back as it is.
QString WholeTextTip(const QString& text);

// `text` as it fits into `width` pixels: whole when it fits, else cut in the
// middle with an ellipsis.
QString ElidedText(const QFontMetrics& metrics, const QString& text, int width);
