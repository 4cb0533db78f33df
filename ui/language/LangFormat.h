#pragma once
#include <QString>

// A language text that carries a number in the place of "%d" (for instance
// "The program will shut down after %d seconds!"). The first "%d" becomes
// the number; every other character, "%s", "%n" and "%%" included, stays as
// it is written. The text is never handed to a printf-style formatter, so a
// translation with a wrong or unexpected sequence cannot read or write
// memory; a text without "%d" stays unchanged.
QString FormatLangNumber(const QString& text, long long number);

// A message for a word-wrapped label: a run of more than 32 characters
// without a blank (a path, a long file name) gets invisible break
// opportunities (U+200B) after each "/" and every 32 characters, so that it
// wraps instead of running out of the box. Shorter words stay unchanged.
QString WithBreakOpportunities(const QString& text);

// The most characters that the paths and file names of one message take
// together. A name longer than its share (this, divided among at most ten
// names) is cut in the middle, so that a message box stays a few lines high
// whatever the names' length; a path that a worker can use is shown whole
// when it is the only name.
constexpr int kMessageNameChars = 400;

// `name` as a message shows it: whole when it has at most `maxChars`
// characters, else its beginning and its end around an ellipsis (U+2026).
QString ShortenedName(const QString& name, int maxChars = kMessageNameChars);

// A message that names paths or files: `shown` with the long names cut in the
// middle, for the box; `whole` with every name whole, for the tip of the box's
// text.
struct MessageText {
    QString shown;
    QString whole;
};
