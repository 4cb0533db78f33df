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
