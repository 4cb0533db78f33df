// The main window's controls at their places, and its skin.
#include "ui/mainwindow/CMainWindowLayout.h"

#include "ui/controls/ArtPaths.h"
#include "ui/controls/CGdipButton.h"
#include "ui/controls/CPictureStore.h"
#include "ui/controls/CTTComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Dialog units of the window's template to pixels.
constexpr double kUnitX = 1.5;
constexpr double kUnitY = 1.625;
constexpr int kTemplateWidth = 473;
constexpr int kTemplateHeight = 293;

QRect Du(int x, int y, int w, int h)
{
    // Both edges are rounded, not the width, so rectangles that touch in dialog units still touch
    // in pixels. Du(6, 13, 43, 22) gives left 9 and top 21. Its right edge is 74 (from 73.5) and
    // its bottom 57 (from 56.875), so the size is 65 × 36.
    const int left = qRound(x * kUnitX);
    const int top = qRound(y * kUnitY);
    return QRect(left, top, qRound((x + w) * kUnitX) - left, qRound((y + h) * kUnitY) - top);
}

}  // namespace

CMainWindowLayout::CMainWindowLayout(const QString& exeDir) : m_skinFolder(exeDir + QStringLiteral("/Styles/"))
{
    // Fonts of the buttons and labels: Arial, bold, 15 pixels from line to
    // line (the size of the letters themselves is smaller).
    m_buttonFont = QFont(QStringLiteral("Arial"));
    // The label font copies the button font's family and boldness, and only its pixel size drops
    // to 12.
    m_buttonFont.setPixelSize(13);
    m_buttonFont.setBold(true);
    m_labelFont = m_buttonFont;
    m_labelFont.setPixelSize(12);
}

QSize CMainWindowLayout::ClientSize()
{
    return QSize(qRound(kTemplateWidth * kUnitX), qRound(kTemplateHeight * kUnitY));
}

void CMainWindowLayout::ApplySkin()
{
    // Only NormalBlue.qss is read. If it cannot be opened, the application's current style sheet
    // is left as it is.
    QFile skin(m_skinFolder + QStringLiteral("NormalBlue.qss"));
    if (skin.open(QIODevice::ReadOnly | QIODevice::Text))
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
}

const MainWindowControls& CMainWindowLayout::BuildControls(QWidget* client)
{
    MainWindowControls& c = m_controls;
    // Each helper creates a child of `client` with an object name, which the style sheet can
    // select. Plain buttons are neither default nor auto-default, so Enter does not press them.
    auto button = [client](const char* name, const QRect& r) {
        auto* b = new QPushButton(client);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    auto label = [client](const char* name, const QRect& r, const QString& text) {
        auto* l = new QLabel(text, client);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        return l;
    };

    auto imageButton = [client](const char* name, const QRect& r, bool round) {
        auto* b = new CGdipButton(round, client);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        return b;
    };
    // Start, Move Up and Move Down are round.
    c.addButton = imageButton("addButton", Du(6, 13, 43, 22), false);
    c.removeButton = imageButton("removeButton", Du(61, 13, 29, 22), false);
    c.upButton = imageButton("upButton", Du(125, 13, 29, 22), true);
    c.downButton = imageButton("downButton", Du(171, 13, 29, 22), true);
    // The separator stands between Remove and Move Up.
    auto* separator = new QFrame(client);
    separator->setObjectName(QStringLiteral("toolSeparator"));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(Du(107, 14, 1, 20));

    // Placeholders: the logo, the queue list and the device picture.
    c.logoRect = Du(419, 3, 48, 41);
    c.deviceImageRect = Du(13, 186, 63, 56);
    const QRect listPlace = Du(6, 47, 460, 133);
    c.listRect = listPlace.adjusted(1, 1, -1, -1);
    auto* stand = new QFrame(client);
    stand->setObjectName(QStringLiteral("queueList"));
    stand->setFrameShape(QFrame::StyledPanel);
    stand->setFrameShadow(QFrame::Sunken);
    stand->setGeometry(c.listRect);
    c.queueList = stand;

    // The two labels end where their fields begin, so that longer
    // translations have room.
    c.outputProfileLabel = label("outputProfileLabel", Du(70, 192, 76, 11), QStringLiteral("Output Profile:"));
    c.outputProfileLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.summaryLabel = label("profileSummary", Du(148, 192, 205, 11), QStringLiteral("Static"));
    // Plain text keeps a profile summary from being read as rich text.
    c.summaryLabel->setTextFormat(Qt::PlainText);
    c.chooseProfileButton = button("chooseProfileButton", Du(362, 190, 104, 15));
    c.chooseProfileButton->setText(QStringLiteral("Choose Profile..."));

    c.splitCheck = new QCheckBox(QStringLiteral("Split By"), client);
    c.splitCheck->setObjectName(QStringLiteral("splitCheck"));
    c.splitCheck->setGeometry(Du(80, 211, 72, 10));
    c.splitSizeRadio = new QRadioButton(QStringLiteral("Size"), client);
    c.splitSizeRadio->setObjectName(QStringLiteral("splitSizeRadio"));
    c.splitSizeRadio->setGeometry(Du(151, 211, 39, 10));
    c.splitSizeCombo = new QComboBox(client);
    c.splitSizeCombo->setObjectName(QStringLiteral("splitSizeCombo"));
    c.splitSizeCombo->setEditable(true);
    c.splitSizeCombo->setGeometry(Du(191, 209, 43, 13));
    c.splitMbLabel = label("splitMbLabel", Du(238, 211, 24, 10), QStringLiteral("MB"));
    c.splitTimeRadio = new QRadioButton(QStringLiteral("Time"), client);
    c.splitTimeRadio->setObjectName(QStringLiteral("splitTimeRadio"));
    c.splitTimeRadio->setGeometry(Du(264, 211, 36, 10));
    c.splitTimeCombo = new QComboBox(client);
    c.splitTimeCombo->setObjectName(QStringLiteral("splitTimeCombo"));
    c.splitTimeCombo->setEditable(true);
    c.splitTimeCombo->setGeometry(Du(303, 209, 51, 13));
    c.splitMinutesLabel = label("splitMinutesLabel", Du(358, 211, 40, 10), QStringLiteral("Minutes"));
    // The radios work as one group with the check box's rules, not Qt's.
    c.splitSizeRadio->setAutoExclusive(false);
    c.splitTimeRadio->setAutoExclusive(false);

    c.outputDirLabel = label("outputDirLabel", Du(70, 231, 76, 11), QStringLiteral("Output Directory:"));
    c.outputDirLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.outputDirCombo = new CTTComboBox(client);
    c.outputDirCombo->setObjectName(QStringLiteral("outputDirCombo"));
    c.outputDirCombo->setEditable(true);
    // NoInsert keeps a typed folder out of the drop-down list when Enter is pressed.
    c.outputDirCombo->setInsertPolicy(QComboBox::NoInsert);
    c.outputDirCombo->setGeometry(Du(148, 230, 206, 13));
    c.browseButton = button("browseButton", Du(362, 229, 58, 15));
    c.browseButton->setText(QStringLiteral("Browse..."));
    c.openButton = button("openButton", Du(422, 229, 44, 15));
    c.openButton->setText(QStringLiteral("Open"));

    c.pauseButton = imageButton("pauseButton", Du(174, 261, 44, 19), false);
    // Start is the larger round button, placed between Pause all and Stop all.
    c.startButton = imageButton("startButton", Du(218, 253, 39, 37), true);
    c.stopButton = imageButton("stopButton", Du(257, 261, 45, 19), false);
    // The result refers to the member m_controls, so it lives as long as this layout does.
    // LoadButtonPictures and SetButtonFonts read the same member, so BuildControls must run before
    // them.
    return c;
}

void CMainWindowLayout::LoadButtonPictures(QWidget* window)
{
    const MainWindowControls& c = m_controls;
    // A picture that cannot be loaded leaves its button without one.
    c.addButton->m_hasDropDown = true;
    c.addButton->SetDropDownMenu(window);
    c.addButton->LoadStdPicture(art::kAddButton);
    c.removeButton->LoadStdPicture(art::kRemoveButton);
    c.upButton->LoadStdPicture(art::kMoveUpButton);
    c.downButton->LoadStdPicture(art::kMoveDownButton);
    c.pauseButton->LoadStdPicture(art::kPauseAllButton);
    c.startButton->LoadStdPicture(art::kStartButton);
    c.stopButton->LoadStdPicture(art::kStopAllButton);
    // The buttons' pictures lie over the window's background picture.
    const QPixmap background = CPictureStore::Instance().Pixmap(QString::fromLatin1(art::kBackground));
    for (CGdipButton* b :
         {c.addButton, c.removeButton, c.upButton, c.downButton, c.pauseButton, c.stopButton, c.startButton})
        b->SetBackground(background);
}

void CMainWindowLayout::SetButtonFonts()
{
    const MainWindowControls& c = m_controls;
    // Pause all, Move Up and Move Down are not in this list and keep their default font.
    for (QWidget* w :
         {static_cast<QWidget*>(c.startButton), static_cast<QWidget*>(c.stopButton), static_cast<QWidget*>(c.addButton),
          static_cast<QWidget*>(c.removeButton), static_cast<QWidget*>(c.chooseProfileButton)})
        w->setFont(m_buttonFont);
    c.outputDirLabel->setFont(m_labelFont);
    c.outputProfileLabel->setFont(m_labelFont);
}
