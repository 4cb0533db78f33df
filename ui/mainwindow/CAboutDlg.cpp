/*
 * Builds the fixed-size About box and fills it in. Its labels, two sunken rules and the OK button
 * are placed in dialog units that Du turns into pixels. OnInitDialog then loads their texts from
 * the "QuillexAboutDialog" section of the current language file, with English defaults. On each
 * paint, QDialog paints first and then a header picture is stretched over the top band. Which
 * picture is drawn depends on the application's selected language index at that moment, and
 * whether one was drawn is kept for HeaderDrawn.
 */
#include "ui/mainwindow/CAboutDlg.h"

#include "ui/controls/ArtPaths.h"
#include "ui/controls/CPictureStore.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"
#include "core/VersionInfo.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Maps a dialog-unit rectangle to pixels at 1.5 px per horizontal unit and 1.625 px per vertical
// unit. The right and bottom edges are rounded on their own, and width and height are taken as
// differences, so rectangles that share an edge in units also share it in pixels. Example: Du(14,
// 50, 20, 20) gives left 21, top qRound(81.25) = 81, width 51 - 21 = 30, height qRound(113.75) -
// 81 = 33.
QRect Du(int x, int y, int w, int h)
{
    const int left = qRound(x * 1.5);
    const int top = qRound(y * 1.625);
    return QRect(left, top, qRound((x + w) * 1.5) - left, qRound((y + h) * 1.625) - top);
}

}  // namespace

CAboutDlg::CAboutDlg(CQuillexApp* app, const QString& exeDir, QWidget* parent)
    : QDialog(parent), m_app(app), m_exeDir(exeDir)
{
    setObjectName(QStringLiteral("QuillexAboutDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 322 by 156 units becomes 483 by 254 pixels (253.5 rounds up); a fixed size keeps the
    // absolute layout from stretching.
    setFixedSize(Du(0, 0, 322, 156).size());
    setWindowTitle(QStringLiteral("About Ravix Video Converter"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setGeometry(Du(14, 50, 20, 20));
    // The pixmap is taken at the label's pixel size, 30 by 33 from Du.
    icon->setPixmap(art::AppIcon().pixmap(icon->size()));
    setWindowIcon(art::AppIcon());
    m_productName = new QLabel(QStringLiteral("Ravix Video Converter"), this);
    m_productName->setObjectName(QStringLiteral("productName"));
    m_productName->setTextFormat(Qt::PlainText);
    m_productName->setGeometry(Du(42, 50, 200, 9));
    m_versionLabel = new QLabel(QStringLiteral("Version:"), this);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setGeometry(Du(42, 61, 40, 9));
    m_versionText = new QLabel(this);
    m_versionText->setObjectName(QStringLiteral("versionText"));
    m_versionText->setGeometry(Du(84, 61, 69, 9));
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("noticeLine"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setGeometry(Du(42, 72, 260, 9));
    // Each one-unit rectangle is widened by a pixel above and below before it becomes a sunken
    // horizontal frame.
    for (const QRect& r : {Du(41, 90, 265, 1), Du(41, 120, 264, 1)}) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(r.adjusted(0, -1, 0, 1));
    }
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(Du(254, 124, 50, 14));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Runs last because it writes into the labels and the button created above.
    OnInitDialog();
}

void CAboutDlg::OnInitDialog()
{
    const QString file = m_app->GetLanguagePath();
    const QString section = QStringLiteral("QuillexAboutDialog");
    m_version = QString::fromLatin1(kProgramVersion);
    setWindowTitle(
        LoadLangString(section, QStringLiteral("IDD_TITLE"), QStringLiteral("About Ravix Video Converter"), file));
    m_productName->setText(LoadLangString(section, QStringLiteral("IDS_RAVIX_VIDEO_CONVERT"),
                                          QStringLiteral("Ravix Video Converter"), file));
    m_versionLabel->setText(LoadLangString(section, QStringLiteral("IDS_VERSION"), QStringLiteral("Version:"), file));
    m_versionText->setText(m_version);
    m_notice->setText(LoadLangString(section, QStringLiteral("IDS_COPYRIGHT"),
                                     QStringLiteral("Copyright (C) Ravix Software. All rights reserved."), file));
    m_okButton->setText(LoadLangString(section, QStringLiteral("IDOK"), QStringLiteral("OK"), file));
    // The header band spans the full width and the top 42 units, 483 by 68 pixels.
    m_headerRect = Du(0, 0, 322, 42);
}

bool CAboutDlg::OnEraseBkgnd(QPainter& painter)
{
    // Read on every paint, so the header that is drawn follows the language selected at paint
    // time, not at construction.
    m_headerLanguage = m_app->m_selectedLanguage;
    QImage header;
    switch (m_headerLanguage) {
    case 0:
    case 1:
    case 2:
        // The header file beside the program, scaled into the header's place.
        header = QImageReader(m_exeDir + QStringLiteral("/AboutHeader.bmp")).read();
        break;
    case 3:
        // The built-in header, stretched over the same place.
        header = CPictureStore::Instance().Picture(QString::fromLatin1(art::kAboutHeader));
        break;
    // Any other index, -1 included, leaves the image null, so nothing is drawn.
    default: break;
    }
    // An unreadable or missing picture, or an empty band, draws nothing and reports false.
    if (header.isNull() || m_headerRect.isEmpty())
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawing into the rectangle scales the picture to fill it, without keeping its aspect ratio.
    painter.drawImage(QRectF(m_headerRect), header);
    return true;
}

void CAboutDlg::paintEvent(QPaintEvent* e)
{
    // The base paint comes first so the header lands on top of the dialog's background.
    QDialog::paintEvent(e);
    QPainter painter(this);
    m_headerDrawn = OnEraseBkgnd(painter);
}
