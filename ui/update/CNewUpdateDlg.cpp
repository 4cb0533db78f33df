// The notice's layout and texts, and opening the home page from its link.
#include "ui/update/CNewUpdateDlg.h"

#include "ui/controls/DialogUnits.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QUrl>

namespace {
QString Tr(const char* key, const char* englishDefault)
{
    CQuillexApp* app = CQuillexApp::Instance();
    return LoadLangString(QStringLiteral("NewUpdateDlg"), QString::fromLatin1(key), QString::fromLatin1(englishDefault),
                          app ? app->GetLanguagePath() : QString());
}
}  // namespace

CNewUpdateDlg::CNewUpdateDlg(QWidget* parent) : CSlideInNotice(DuSize(162, 49), parent)
{
    setObjectName(QStringLiteral("NewUpdateNotice"));
    setWindowTitle(QStringLiteral("Ravix Video Convertor"));
    AddIcon(DuRect(7, 7, 20, 20));
    AddText(DuRect(36, 8, 122, 10), Tr("IDC_STATIC_ONE", "New update is available."))
        ->setObjectName(QStringLiteral("NewUpdateLineOne"));
    AddText(DuRect(36, 20, 122, 10), Tr("IDC_STATIC_TWO", "Please click here to download:"))
        ->setObjectName(QStringLiteral("NewUpdateLineTwo"));
    AddLink(DuRect(36, 34, 122, 10), QString::fromLatin1(kHomePageText))
        ->setObjectName(QStringLiteral("NewUpdateLink"));
    FitWidthToTexts();
}

void CNewUpdateDlg::SetDesktopOpener(IDesktopOpener* opener)
{
    m_opener = opener ? opener : &m_realOpener;
}

void CNewUpdateDlg::SetNotOpenedHandler(std::function<void()> notOpened)
{
    m_notOpened = std::move(notOpened);
}

void CNewUpdateDlg::ShowNotification()
{
    ShowNotice(kCloseAfterMs);
}

void CNewUpdateDlg::OpenHomePage()
{
    if (m_opener->OpenUrl(QUrl(QString::fromLatin1(kHomePageUrl))) || !m_notOpened)
        return;
    // The user is told once the click is over: the notice may close on its
    // timer while the message is up, and the message does not need it.
    QMetaObject::invokeMethod(qApp, m_notOpened, Qt::QueuedConnection);
}

void CNewUpdateDlg::OnLinkClicked()
{
    OpenHomePage();
}
