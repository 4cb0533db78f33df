#pragma once
#include "ui/language/LangFormat.h"

#include <QString>
#include <QStringList>

// Whether a path can be sent to a worker. The job block carries every path
// in a fixed field; the test is the conversion service's own (JobFitsBlock),
// so that a path refused here is exactly one the service would refuse at
// Start. The texts that tell the user about a refused path are made here too.

// The most characters a path in the job block may have.
int JobBlockPathLimit();

// True when `path` fits the job block's path field.
bool PathFitsJobBlock(const QString& path);

// A language text with a number and names in it: the first "%d" becomes
// `number` and then the first "%s" becomes the names, joined by ", " (at
// most ten, then "..."). Nothing else in the text or the names is read as a
// format sequence. As shown, each name longer than its share of
// kMessageNameChars is cut in the middle.
MessageText FormatRefusalText(const QString& text, long long number, const QStringList& names);

// The language text (section "QuillexDialog") that refuses `names` for the
// job block's path limit.
MessageText PathTooLongText(const QString& languagePath, const char* key, const char* englishDefault,
                            const QStringList& names);

// The message that refuses an output folder in which even the shortest
// output name does not fit (names the folder and the limit).
MessageText OutputFolderTooLongText(const QString& languagePath, const QString& folder);
