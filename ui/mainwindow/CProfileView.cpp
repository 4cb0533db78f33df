// The main window's profile summary, device picture, logo and background.
#include "ui/mainwindow/CProfileView.h"

#include "ui/controls/ArtPaths.h"
#include "ui/controls/CPictureStore.h"
#include "core/CQuillexApp.h"
#include "core/ImageFit.h"
#include "core/LangString.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// The background colour of the labels and controls of the lower half.
const QColor kControlBackground(228, 237, 248);

FitRect ToFitRect(const QRect& r)
{
    // Right and bottom lie outside the rectangle.
    return FitRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A picture that can be read, or a null one: nothing is drawn for it.
QImage ReadPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    return reader.read();
}

}  // namespace

CProfileView::CProfileView(CQuillexApp* app, const QString& exeDir, QWidget* client, QLabel* summaryLabel,
                           const QRect& deviceImageRect, const QRect& logoRect)
    : m_app(app),
      m_exeDir(exeDir),
      m_client(client),
      m_summaryLabel(summaryLabel),
      m_deviceImageRect(deviceImageRect),
      m_logoRect(logoRect)
{
}

void CProfileView::UpdateProfileSummary()
{
    if (!m_app->m_deviceType.isEmpty())
        ReadSummaryPieces();
    BuildProfileSummary();
}

void CProfileView::RelabelProfileSummary()
{
    if (!m_app->m_deviceType.isEmpty() && !m_piecesRead)
        ReadSummaryPieces();
    BuildProfileSummary();
}

void CProfileView::ReadSummaryPieces()
{
    const ProfileSettings& p = m_app->m_currentProfile;
    auto value = [](const ProfileParam& param) { return param.values.value(param.selected); };
    m_app->m_currentProfile.fileExt = p.fileExt.toUpper();
    m_summaryFormat = p.fileExt;
    m_summaryVideoCodec = value(p.videoCodec);
    m_summaryAudioCodec = value(p.audioCodec);
    m_summarySize = value(p.videoSize);
    const bool bare = m_app->m_original || m_app->m_audioOnly;
    m_summaryVideoBitrate = value(p.videoBitrate) + (bare ? QString() : QStringLiteral(" kbps"));
    m_summaryFrameRate = value(p.frameRate) + (bare ? QString() : QStringLiteral(" fps"));
    m_piecesRead = true;
}

void CProfileView::BuildProfileSummary()
{
    if (m_app->m_deviceType.isEmpty()) {
        m_profileSummary = QStringLiteral("No Device");
    } else {
        QString details = u'[' + m_summaryFormat + u',' + m_summaryVideoCodec + u',' + m_summaryVideoBitrate + u',' +
                          m_summarySize + u',' + m_summaryFrameRate + u',' + m_summaryAudioCodec + u']';
        QString first, second;
        const QString languageFile = m_app->GetLanguagePath();
        if (m_app->m_deviceType == QStringLiteral("IDS_USER_DEFINE")) {
            first = LoadLangString(QStringLiteral("Device"), m_app->m_deviceType, m_app->m_deviceType, languageFile);
            second = LoadLangString(QStringLiteral("Brand"), m_app->m_brand, m_app->m_brand, languageFile);
        } else {
            const QString model = LoadLangString(QStringLiteral("Model"), m_app->m_model, m_app->m_model, languageFile);
            const qsizetype dash = model.lastIndexOf(u'-');
            if (dash >= 0) {
                first = model.left(dash);
                second = model.mid(dash + 1);
            } else {
                first = model;
            }
        }
        if (second.contains(QStringLiteral("Based")))
            details = QStringLiteral("[Based on Input Video]");
        if (m_app->m_brand.contains(QStringLiteral("IDS_HD"))) {
            m_profileSummary = QStringLiteral("HD-") + first + details;
            m_app->m_hdOriginalFlag = 1;
        } else {
            m_profileSummary = first + details;
            m_app->m_hdOriginalFlag = 0;
        }
    }
    SetSummaryLabel();
}

void CProfileView::SetSummaryLabel()
{
    // Cut with an ellipsis where it does not fit; the whole text is then the
    // label's tip. Measured with the font the label is shown with (the style
    // sheet's).
    m_summaryLabel->ensurePolished();
    const QFontMetrics metrics(m_summaryLabel->font());
    const int width = m_summaryLabel->width();
    const bool fits = metrics.horizontalAdvance(m_profileSummary) < width;
    m_summaryLabel->setText(fits ? m_profileSummary : metrics.elidedText(m_profileSummary, Qt::ElideRight, width));
    m_summaryLabel->setToolTip(fits ? QString() : m_profileSummary);
}

void CProfileView::UpdateDeviceImage()
{
    QString path;
    if (m_app->m_deviceType.isEmpty() || m_app->m_brand.isEmpty())
        path = m_exeDir + QStringLiteral("/Profiles/Devices/default.png");
    else
        path = m_exeDir + u'/' + m_app->m_profileManager.GetAppearance(m_app->m_brand, m_app->m_model);
    if (path == m_deviceImagePath)
        return;
    m_deviceImagePath = path;
    GetImageFitRect(path, ToFitRect(m_deviceImageRect), m_deviceImageFit);
    m_client->update();
}

void CProfileView::DrawLogoImage()
{
    m_logoPath = m_exeDir + QStringLiteral("/Profiles/Devices/Logo.png");
    GetImageFitRect(m_logoPath, ToFitRect(m_logoRect), m_logoFit);
    m_client->update();
}

void CProfileView::OnEraseBkgnd(QPainter& painter)
{
    painter.fillRect(m_client->rect(), kControlBackground);
    // The window's background picture, at its own size from the top-left
    // corner; each image button paints the part under it behind its picture.
    const QImage background = CPictureStore::Instance().Picture(QString::fromLatin1(art::kBackground));
    if (!background.isNull())
        painter.drawImage(QPoint(0, 0), background);
}

void CProfileView::OnPaint(QPainter& painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Read from their files at every paint; a picture that cannot be read,
    // or whose fitted rectangle is empty, is not drawn.
    const QImage device = ReadPicture(m_deviceImagePath);
    if (!device.isNull() && !m_deviceImageFit.isEmpty())
        painter.drawImage(m_deviceImageFit, device);
    const QImage logo = ReadPicture(m_logoPath);
    if (!logo.isNull() && !m_logoFit.isEmpty())
        painter.drawImage(m_logoFit, logo);
}
