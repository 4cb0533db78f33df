#include "QueueTestSeams.h"

#include "uisupport/UiTestEnv.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The call count, title and filters are recorded even when `accept` is false, so a test can check
// that a cancelled dialog was still asked correctly; on a decline `chosen` is left untouched.
bool FakeChooser::ChooseFiles(QWidget*, const QString& title, const QStringList& filters, QStringList* chosen)
{
    ++calls;
    lastTitle = title;
    lastFilters = filters;
    if (!accept)
        return false;
    *chosen = files;
    return true;
}

bool FakeChooser::ChooseFolder(QWidget*, const QString& title, const QString& start, QString* chosen)
{
    ++calls;
    lastTitle = title;
    lastStart = start;
    if (!accept)
        return false;
    *chosen = folder;
    return true;
}

// Each box is appended to `shown` in call order; a message stores its icon as an int and false for
// twoButtons, while prompts and notices store an empty title.
void FakePrompter::ShowMessage(QWidget*, const QString& title, const QString& text, Icon icon)
{
    shown.append({QStringLiteral("message"), title, text, int(icon), false});
}

int FakePrompter::ShowPrompt(QWidget*, const QString& text, bool twoButtons)
{
    shown.append({QStringLiteral("prompt"), QString(), text, 0, twoButtons});
    return answer;
}

int FakePrompter::ShowNotice(QWidget*)
{
    shown.append({QStringLiteral("notice"), QString(), QString(), 0, false});
    return answer;
}

// Notices add an empty text, so index i here matches index i of `shown`.
QStringList FakePrompter::Texts() const
{
    QStringList texts;
    for (const Shown& s : shown)
        texts << s.text;
    return texts;
}

CQuillexApp* MakeTestApp()
{
    auto* app = new CQuillexApp(uitest::BinDir());
    app->SetLanguageFile(QStringLiteral("English"));
    app->m_addedMaxFiles = 100;
    app->m_unsupportedWarning = 1;
    app->m_confirmRemove = 1;
    return app;
}

// Only the source path, status and state are filled in; every other field keeps its
// ListFile_Process default.
void PutRow(CConvertService* service, uint32_t key, const QString& path, int status, int state)
{
    ListFile_Process row;
    row.job.sourcePath = path.toStdString();
    row.job.status = status;
    row.state = state;
    service->Queue().AppendRow(key, row);
}

void TouchFile(const QString& path)
{
    // The parent folders are made first so a path in a new subfolder works; if the open fails
    // nothing is written and nothing is reported.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

void LoadStyleSheet()
{
    // If the style file cannot be opened, the application's current style sheet stays as it is.
    QFile qss(uitest::BinDir() + QStringLiteral("/Styles/NormalBlue.qss"));
    if (qss.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
}
