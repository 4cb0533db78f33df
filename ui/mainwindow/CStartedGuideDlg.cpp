/*
 * Shows a white child widget with a picture, three numbered steps and a check box, all placed in
 * dialog units. Dragging local files onto it emits them through FilesDropped, and the widget then
 * hides itself. The box shows the application's m_showStartedGuide inverted: m_dontShow is 1 when
 * that setting is 0. The step texts come from AppText with English defaults, and the second step
 * includes the Choose Profile button's text once that button is set.
 */
#include "ui/mainwindow/CStartedGuideDlg.h"

#include "ui/controls/DlgUnitRect.h"
#include "ui/profile/ProfilePrompt.h"
#include "core/CQuillexApp.h"
#include "core/ImageFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace {
const char* const kSection = "StartedGuideDlg";

// Null mime data gives an empty list. Non-local URLs are skipped, so a drag that carries only web
// links is refused.
QStringList LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}
}  // namespace

CStartedGuideDlg::CStartedGuideDlg(CQuillexApp* app, QWidget* parent) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("StartedGuideDlg"));
    setAcceptDrops(true);
    // A plain QWidget paints the style sheet's background and border only when this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("QWidget#StartedGuideDlg { background: white; border: 1px solid #a0a0a0; }"
                       "QWidget#StartedGuideDlg QLabel { background: transparent; color: black; }"));
    resize(DlgUnitSize(460, 128));
    m_dontShow = app->m_showStartedGuide == 0 ? 1 : 0;

    // The second step may take two lines in a longer language.
    const int rows[3] = {42, 58, 80};
    const char* names[3] = {"StepAdd", "StepProfile", "StepStart"};
    for (int i = 0; i < 3; ++i) {
        // The step numbers read "1.", "2." and "3." because they are built from i + 1.
        m_stepNumber[i] = new QLabel(QStringLiteral("%1.").arg(i + 1), this);
        m_stepNumber[i]->setGeometry(DlgUnitRect(7, rows[i], 10, 10));
        m_stepText[i] = new QLabel(this);
        m_stepText[i]->setObjectName(QLatin1String(names[i]));
        m_stepText[i]->setGeometry(DlgUnitRect(18, rows[i], 425, i == 1 ? 21 : 10));
        m_stepText[i]->setWordWrap(true);
        m_stepText[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    m_dontShowBox = new QCheckBox(this);
    m_dontShowBox->setObjectName(QStringLiteral("DontShowBox"));
    m_dontShowBox->setGeometry(DlgUnitRect(7, 114, 250, 12));
    m_dontShowBox->setChecked(m_dontShow != 0);
    connect(m_dontShowBox, &QCheckBox::clicked, this, &CStartedGuideDlg::OnDontShowClicked);

    m_picturePath = app->ProgramFolder() + QStringLiteral("/Profiles/Devices/StartedGuide1.png");
    m_pictureBounds = DlgUnitRect(7, 2, 216, 26);
    // FitRect takes right and bottom edges, so they are computed as left + width and top + height.
    // GetImageFitRect writes the fitted place into m_pictureRect.
    const FitRect bounds{m_pictureBounds.left(), m_pictureBounds.top(),
                         m_pictureBounds.left() + m_pictureBounds.width(),
                         m_pictureBounds.top() + m_pictureBounds.height()};
    GetImageFitRect(m_picturePath, bounds, m_pictureRect);
    SetGuideTexts();
}

void CStartedGuideDlg::SetGuideTexts()
{
    // The button's text is read at the time of the call. The constructor runs this before any
    // button is set, so SetGuideTexts must be called again after SetChooseProfileButton to name
    // the button's actual text.
    const QString button = m_chooseButton
                               ? m_chooseButton->text()
                               : AppText("QuillexDialog", "IDS_DEVICE_NAME", QStringLiteral("Choose Profile"));
    m_stepText[0]->setText(
        AppText(kSection, "IDS_TWO", QStringLiteral("Click the \"Add\" button above and locate your video file.")));
    m_stepText[1]->setText(AppText(kSection, "IDS_ONE_BEGIN", QStringLiteral("Click the \"")) + button +
                           AppText(kSection, "IDS_ONE_END",
                                   QStringLiteral("\" button. Or you can accept the current Output Profile below.")));
    m_stepText[2]->setText(
        AppText(kSection, "IDS_THREE", QStringLiteral("Click the \"Start\" button and start converting.")));
    m_dontShowBox->setText(AppText(kSection, "IDS_CHECK_DONT_SHOW", QStringLiteral("Don't show this at startup")));
    update();
}

void CStartedGuideDlg::UpdateDontShow()
{
    m_dontShow = m_app->m_showStartedGuide == 0 ? 1 : 0;
    m_dontShowBox->setChecked(m_dontShow != 0);
}

void CStartedGuideDlg::OnDontShowClicked()
{
    m_dontShow = m_dontShowBox->isChecked() ? 1 : 0;
    // The setting is flipped rather than set from the box. The two stay opposite only while the
    // box shows the setting, which the constructor and UpdateDontShow ensure.
    m_app->m_showStartedGuide = m_app->m_showStartedGuide ? 0 : 1;
}

void CStartedGuideDlg::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The image is loaded from disk on every paint. If the file is missing, only the base widget
    // is painted.
    const QImage picture(m_picturePath);
    if (picture.isNull())
        return;
    QPainter painter(this);
    // The picture at the fitted place, in its own size.
    painter.drawImage(m_pictureRect.topLeft(), picture);
}

void CStartedGuideDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // Both the enter event and the move events must accept the drag for a drop to be offered. Both
    // accept only when at least one local file is carried.
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CStartedGuideDlg::dragMoveEvent(QDragMoveEvent* event)
{
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CStartedGuideDlg::dropEvent(QDropEvent* event)
{
    const QStringList files = LocalFiles(event->mimeData());
    // A drop with no local files is ignored, and the guide stays shown.
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    emit FilesDropped(files);
    // The guide hides after emitting, so the queue that received the files takes its place.
    hide();
}
