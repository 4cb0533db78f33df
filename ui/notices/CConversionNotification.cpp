// The notice's layout and texts, the file name cut to fit, and the link that
// shows the output file in its folder (or the folder alone).
#include "ui/notices/CConversionNotification.h"

#include "ui/controls/DialogUnits.h"
#include "ui/controls/WholeTextTip.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QUrl>

namespace {
// Looks the key up in the "NotificationDlg" section, with the English text as the fallback.
// Without an application instance, the language path passed is empty.
QString Tr(const char* key, const char* englishDefault)
{
    CQuillexApp* app = CQuillexApp::Instance();
    return LoadLangString(QStringLiteral("NotificationDlg"), QString::fromLatin1(key),
                          QString::fromLatin1(englishDefault), app ? app->GetLanguagePath() : QString());
}
}  // namespace

// The size and every rect are in dialog units. All labels are added before FitWidthToTexts, which
// measures them. The link goes through AddLink so that the base frame catches its clicks.
CConversionNotification::CConversionNotification(QWidget* parent) : CSlideInNotice(DuSize(176, 62), parent)
{
    setObjectName(QStringLiteral("ConversionNotification"));
    setWindowTitle(QStringLiteral("Ravix Video Converter"));
    AddIcon(DuRect(7, 7, 20, 20));
    m_title = AddText(DuRect(38, 7, 131, 10), Tr("IDC_STATIC_LOG", "Conversion completed."));
    m_title->setObjectName(QStringLiteral("NotificationTitle"));
    m_fileName = AddText(DuRect(39, 19, 130, 17), QString());
    m_fileName->setObjectName(QStringLiteral("NotificationFileName"));
    // FitWidthToTexts skips word-wrapping labels when it widens the notice. A long file name
    // therefore never widens it; the label is only stretched to the right margin.
    m_fileName->setWordWrap(true);
    QLabel* link =
        AddLink(DuRect(38, 39, 131, 10), Tr("IDC_STATIC_CLICK_EXPLORE", "Please click here to open folder."));
    link->setObjectName(QStringLiteral("NotificationLink"));
    FitWidthToTexts();
}

void CConversionNotification::SetFileName(const QString& name)
{
    // A name too long for the notice is cut in the middle; its tip shows it whole.
    const QFontMetrics metrics = m_fileName->fontMetrics();
    const QRect room = m_fileName->contentsRect();
    // Measures the name as the label would wrap it inside its contents rect. The name is kept
    // whole only when both the width and the height fit. A name that wraps to more lines than the
    // label holds is cut.
    const QRect wrapped = metrics.boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);
    const bool fits = wrapped.width() <= room.width() && wrapped.height() <= room.height();
    m_fileName->setText(fits ? name : ElidedText(metrics, name, room.width()));
    m_fileName->setToolTip(WholeTextTip(name));
}

void CConversionNotification::SetOutputFolderSource(std::function<QString()> currentOutputFolder)
{
    m_outputFolder = std::move(currentOutputFolder);
}

void CConversionNotification::SetOutputFile(const QString& path)
{
    m_outputFile = path;
}

void CConversionNotification::SetDesktopOpener(IDesktopOpener* opener)
{
    // Passing null brings back the built-in opener, so m_opener is never null when the link is
    // clicked.
    m_opener = opener ? opener : &m_realOpener;
}

void CConversionNotification::SetNotShownHandler(std::function<void()> notShown)
{
    m_notShown = std::move(notShown);
}

void CConversionNotification::ShowNotification(int optionTimeSeconds)
{
    // Seconds to milliseconds: 5 gives 5000. ShowNotice treats a negative time as 0 and counts it
    // from the end of the slide.
    ShowNotice(optionTimeSeconds * 1000);
}

void CConversionNotification::OnLinkClicked()
{
    OnOpenFolderLink();
}

void CConversionNotification::OnOpenFolderLink()
{
    // Asked at each click. With no source, or an empty folder, nothing happens and the not-shown
    // handler is not called.
    const QString folder = m_outputFolder ? m_outputFolder() : QString();
    if (folder.isEmpty())
        return;
    const QFileInfo output(m_outputFile);
    // The file is revealed only when it exists and its cleaned directory equals the cleaned
    // folder. For example, output "/v/out/a.mp4" and folder "/v/out/" both clean to "/v/out".
    if (!m_outputFile.isEmpty() && output.isFile() &&
        QDir::cleanPath(output.absolutePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) {
        // The handler goes along, so the opener reports a failure itself, possibly later.
        m_opener->RevealFile(output.absoluteFilePath(), m_notShown);
        return;
    }
    const QFileInfo info(folder);
    // A folder that is not an existing directory is skipped silently. The handler runs only when
    // OpenUrl returns false.
    if (info.isDir() && !m_opener->OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath())) && m_notShown)
        m_notShown();
}
