// The kernel release as the OS version text, and the comparison of a
// version text with the program's own by its fourth and fifth fields.
#include "VersionInfo.h"

#include "DecimalText.h"

#include <QStringList>

#include <sys/utsname.h>

// Trace: "6.1.0-13-amd64" gives the numbers 6, 1 and 0, stops at the hyphen, and keeps "13-amd64"
// as the rest, so the text reads "6.1.0-13-amd64". "5.15" stops after two numbers, so the third
// stays 0 and the result is "5.15.0-".
QString GetOsVersionString()
{
    struct utsname info {};
    QString release;
    if (uname(&info) == 0)
        release = QString::fromUtf8(info.release);
    // "6.1.0-13-amd64": three numbers, then whatever follows them.
    int numbers[3] = {0, 0, 0};
    qsizetype pos = 0;
    for (int i = 0; i < 3; ++i) {
        qsizetype start = pos;
        // isDigit also accepts digits of other scripts, so the check below 128 keeps to ASCII 0 to
        // 9.
        while (pos < release.size() && release[pos].isDigit() && release[pos].unicode() < 128)
            ++pos;
        numbers[i] = ParseDecimalInt(QStringView(release).mid(start, pos - start));
        if (pos < release.size() && release[pos] == u'.' && i < 2)
            ++pos;
        else
            break;
    }
    QString rest = release.mid(pos);
    // Leading separators go so that the format's own hyphen is not doubled.
    while (rest.startsWith(u'-') || rest.startsWith(u'.'))
        rest.remove(0, 1);
    QString text = QStringLiteral("%1.%2.%3-%4").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]).arg(rest);
    for (QChar& c : text)
        if (c.isSpace())
            c = u'-';
    return text;
}

void SplitVersion(const QString& version, QString& fourth, QString& fifth)
{
    fourth.clear();
    fifth.clear();
    if (version.isEmpty())
        return;
    const QStringList fields = (version + u'.').split(u'.');
    // The appended dot leaves one empty text at the end, which is no field.
    if (fields.size() - 1 > 3)
        fourth = fields[3];
    if (fields.size() - 1 > 4)
        fifth = fields[4];
}

// Only one trailing letter is split off: "562b" gives "562" and "b", and "12ab" gives "12a" and
// "b".
void SplitVersionSuffix(QString& field, QString& suffix)
{
    suffix.clear();
    if (!field.isEmpty() && field.back().isLetter()) {
        suffix = field.back();
        field.chop(1);
    }
}

int IsNewerVersion(const QString& remote)
{
    QString localFourth, localFifth, remoteFourth, remoteFifth, localSuffix, remoteSuffix;
    SplitVersion(QString::fromLatin1(kProgramVersion), localFourth, localFifth);
    SplitVersion(remote, remoteFourth, remoteFifth);
    SplitVersionSuffix(localFourth, localSuffix);
    SplitVersionSuffix(remoteFourth, remoteSuffix);
    const int localNumber = ParseDecimalInt(localFourth);
    const int remoteNumber = ParseDecimalInt(remoteFourth);
    if (remoteNumber != localNumber)
        return remoteNumber > localNumber ? 1 : 0;
    if (localSuffix != remoteSuffix) {
        if (localSuffix.isEmpty())
            return 1;
        if (remoteSuffix.isEmpty())
            return 0;
        // Letters compare by code unit: local "a" against remote "b" gives 1.
        return localSuffix.compare(remoteSuffix, Qt::CaseSensitive) < 0 ? 1 : 0;
    }
    // Any difference in the fifth field counts as newer, even an empty remote fifth against a
    // filled local one.
    return localFifth != remoteFifth ? 1 : 0;
}
