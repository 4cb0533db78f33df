#include "TestSeams.h"

namespace uitest {

// `calls` counts both kinds of choice, so a test can check that no dialog opened at all; the title
// and filters are kept even when the choice is cancelled.
bool FakeChooser::ChooseFiles(QWidget*, const QString& title, const QStringList& filters, QStringList* chosen)
{
    ++calls;
    ++fileCalls;
    lastTitle = title;
    lastFilters = filters;
    if (!accept || files.isEmpty())
        return false;
    *chosen = files;
    return true;
}

bool FakeChooser::ChooseFolder(QWidget*, const QString& title, const QString& start, QString* chosen)
{
    ++calls;
    ++folderCalls;
    lastTitle = title;
    lastStart = start;
    if (!accept || folder.isEmpty())
        return false;
    *chosen = folder;
    return true;
}

void FakePrompter::ShowMessage(QWidget*, const QString& title, const QString& text, Icon icon, const QString& wholeText)
{
    shown.append({QStringLiteral("message"), title, text, int(icon), false, wholeText});
}

int FakePrompter::ShowPrompt(QWidget*, const QString& text, bool twoButtons, const QString& wholeText)
{
    // Prompts and notices return `answer` unchanged, so one setting decides every box shown.
    shown.append({QStringLiteral("prompt"), QString(), text, 0, twoButtons, wholeText});
    return answer;
}

int FakePrompter::ShowNotice(QWidget*)
{
    shown.append({QStringLiteral("notice"), QString(), QString(), 0, false});
    return answer;
}

QStringList FakePrompter::Texts() const
{
    QStringList texts;
    for (const Shown& s : shown)
        texts << s.text;
    return texts;
}

QStringList FakePrompter::Titles() const
{
    QStringList titles;
    for (const Shown& s : shown)
        titles << s.title;
    return titles;
}

QStringList FakePrompter::Kinds() const
{
    QStringList kinds;
    for (const Shown& s : shown)
        kinds << s.kind;
    return kinds;
}

bool FakeOpener::OpenUrl(const QUrl& url)
{
    urls << url;
    // Only local-file addresses go into `opened`; web pages are kept in `urls` alone.
    if (url.isLocalFile())
        opened << url.toLocalFile();
    return opens;
}

bool FakeOpener::RevealFile(const QString& path, const std::function<void()>& notShown)
{
    revealed << path;
    // With `reveals` false the callback runs as if no file manager showed the folder, yet the call
    // itself still reports true.
    if (!reveals && notShown)
        notShown();
    return true;
}

FakeHost::FakeHost(CQuillexApp* app, CConvertService* service, IPrompter* prompter)
    : preparation(app, service, &file, nullptr)
{
    preparation.SetPrompter(prompter);
}

}  // namespace uitest
