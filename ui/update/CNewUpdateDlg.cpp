// The notice's layout and texts, and opening the home page from its link.
#include "ui/update/CNewUpdateDlg.h"

#include "ui/controls/DialogUnits.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QDesktopServices>
#include <QLabel>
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

void CNewUpdateDlg::ShowNotification()
{
    ShowNotice(kCloseAfterMs);
}

void CNewUpdateDlg::OpenHomePage()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePageUrl)));
}

void CNewUpdateDlg::OnLinkClicked()
{
    OpenHomePage();
}
