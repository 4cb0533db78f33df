// The page's controls: the output folder with its history and Browse, Open
// and Clear; the notice seconds with their hint; the sound with its file and
// test play; and moving values between the controls and the settings.
#include "ui/options/CTabCompletion.h"

#include "ui/queue/CJobPreparation.h"
#include "ui/options/COptionsFileChooser.h"
#include "ui/notices/CSoundPlayer.h"
#include "ui/controls/CBuddySpinBox.h"
#include "ui/controls/CTTComboBox.h"
#include "ui/queue/JobBlockPath.h"
#include "ui/language/LangFormat.h"
#include "ui/options/OptionPageKeys.h"
#include "ui/controls/WholeTextTip.h"
#include "ui/profile/ProfilePrompt.h"
#include "core/CQuillexApp.h"
#include "core/DecimalText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char* const kSection = "OptionDlg";
// The history list always ends in these two keys rather than folders; FillFolderCombo translates
// them for display, and OnFolderSelChange recognises them by position and value.
const QString kBrowse = QStringLiteral("IDS_BROWSE");
const QString kClear = QStringLiteral("IDS_CLEAR");
// A relative path; AbsoluteSoundPath resolves it against the program folder.
const QString kDefaultSound = QStringLiteral("Sounds/tovoCompleted.wav");
constexpr int kHintMs = 5000;

// Function-local statics are made on first use and are used until the dialog or a test sets a
// chooser or player of its own.
COptionsFileChooser& DefaultChooser()
{
    static COptionsFileChooser chooser;
    return chooser;
}

CSoundPlayer& DefaultPlayer()
{
    static CSoundPlayer player;
    return player;
}

// Only the ASCII digits 0 to 9 pass, and an empty text fails: "12" is true, while "1a" and "" are
// false.
bool AllDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

QString HistoryFile(const CQuillexApp* app)
{
    return app->m_appDataDir + QStringLiteral("/Ravix Video Converter/History/histroy.dat");
}

}  // namespace

// Working copies of the application's completion options are taken here; they reach the
// application object only through the dialog's ApplyOptions.
CTabCompletion::CTabCompletion(CQuillexApp* app, const QString& outputFolder, int folderEnabled, QWidget* parent)
    : QWidget(parent),
      m_folderEnabled(folderEnabled),
      m_app(app),
      m_chooser(&DefaultChooser()),
      m_player(&DefaultPlayer())
{
    setObjectName(QStringLiteral("TabCompletion"));
    m_showNotification = app->m_showNotification;
    // A stored time outside 0..60 is taken at the nearest end of the range.
    m_seconds = qBound(0, app->m_optionTime, kMaxSeconds);
    m_secondsText = QString::number(m_seconds);
    m_playSound = app->m_playSound;
    m_closeWhenDone = app->m_closeWhenDone;
    m_soundText = app->m_soundPath;
    m_folder = outputFolder;
    // An empty history is seeded with the default output folder followed by the Browse and Clear
    // keys, so the list always has its two closing entries.
    if (m_app->m_outputDirHistory.isEmpty())
        m_app->m_outputDirHistory = {m_app->m_defaultOutputDir, kBrowse, kClear};

    auto* outer = new QVBoxLayout(this);
    m_group = new QGroupBox(this);
    outer->addWidget(m_group);
    outer->addStretch(1);
    auto* grid = new QGridLayout(m_group);
    grid->setVerticalSpacing(10);

    m_folderLabel = new QLabel(m_group);
    grid->addWidget(m_folderLabel, 0, 0, 1, 4);
    auto* folderRow = new QHBoxLayout;
    m_folderCombo = new CTTComboBox(m_group);
    // The folder is chosen from the list; its text is not typed.
    m_folderCombo->setEditable(true);
    m_folderCombo->lineEdit()->setReadOnly(true);
    m_folderCombo->setObjectName(QStringLiteral("FolderCombo"));
    m_folderCombo->setMinimumWidth(300);
    // A long folder in the history widens neither the list nor the dialog.
    m_folderCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_browseFolder = new QPushButton(QStringLiteral("..."), m_group);
    m_browseFolder->setObjectName(QStringLiteral("BrowseFolder"));
    m_browseFolder->setFixedWidth(32);
    m_openFolder = new QPushButton(m_group);
    m_openFolder->setObjectName(QStringLiteral("OpenFolder"));
    folderRow->addWidget(m_folderCombo, 1);
    folderRow->addWidget(m_browseFolder);
    folderRow->addWidget(m_openFolder);
    grid->addLayout(folderRow, 1, 0, 1, 4);

    auto* noticeRow = new QHBoxLayout;
    m_showNotificationBox = new QCheckBox(m_group);
    m_showNotificationBox->setObjectName(QStringLiteral("ShowNotification"));
    m_secondsEdit = new QLineEdit(m_group);
    m_secondsEdit->setObjectName(QStringLiteral("SecondsEdit"));
    // Three characters let "100" be typed, and OnSecondsChange then refuses it as above the limit.
    m_secondsEdit->setMaxLength(3);
    // The seconds' up and down arrows, around the field: a click, the Up and
    // Down keys and the wheel each step the seconds by one.
    m_spin = new CBuddySpinBox(m_secondsEdit, m_group);
    m_spin->setObjectName(QStringLiteral("SecondsSpin"));
    m_spin->setFixedWidth(58);
    m_secondsFollow = new QLabel(m_group);
    noticeRow->addWidget(m_showNotificationBox);
    noticeRow->addWidget(m_spin);
    noticeRow->addSpacing(4);
    noticeRow->addWidget(m_secondsFollow, 1);
    grid->addLayout(noticeRow, 2, 0, 1, 4);

    auto* soundRow = new QHBoxLayout;
    m_playSoundBox = new QCheckBox(m_group);
    m_playSoundBox->setObjectName(QStringLiteral("PlaySound"));
    m_soundEdit = new QLineEdit(m_group);
    m_soundEdit->setObjectName(QStringLiteral("SoundEdit"));
    m_soundEdit->setMinimumWidth(140);
    // The field keeps the whole path; its tip shows it.
    connect(m_soundEdit, &QLineEdit::textChanged, m_soundEdit,
            [this](const QString& text) { m_soundEdit->setToolTip(WholeTextTip(text)); });
    m_browseSound = new QPushButton(QStringLiteral("..."), m_group);
    m_browseSound->setObjectName(QStringLiteral("BrowseSound"));
    m_browseSound->setFixedWidth(32);
    m_play = new QPushButton(m_group);
    m_play->setObjectName(QStringLiteral("PlayButton"));
    m_playSoundFollow = new QLabel(m_group);
    soundRow->addWidget(m_playSoundBox);
    soundRow->addWidget(m_soundEdit, 1);
    soundRow->addWidget(m_browseSound);
    soundRow->addWidget(m_play);
    grid->addLayout(soundRow, 3, 0, 1, 4);
    grid->addWidget(m_playSoundFollow, 4, 0, 1, 4);

    m_closeWhenDoneBox = new QCheckBox(m_group);
    m_closeWhenDoneBox->setObjectName(QStringLiteral("CloseWhenDone"));
    grid->addWidget(m_closeWhenDoneBox, 5, 0, 1, 4);

    // The seconds hint: white with black text, under the seconds field.
    m_hint = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    m_hint->setObjectName(QStringLiteral("SecondsHint"));
    m_hint->setStyleSheet(
        QStringLiteral("QLabel#SecondsHint { background: white; color: black; "
                       "border: 1px solid black; padding: 3px; }"));
    m_hint->hide();

    connect(m_showNotificationBox, &QCheckBox::clicked, this, &CTabCompletion::OnShowNotificationClicked);
    connect(m_playSoundBox, &QCheckBox::clicked, this, &CTabCompletion::OnPlaySoundClicked);
    connect(m_closeWhenDoneBox, &QCheckBox::clicked, this, &CTabCompletion::OnCloseWhenDoneClicked);
    // textChanged also fires on setText from code, which is why WriteControls and OnSecondsChange
    // set m_writing around their own changes.
    connect(m_secondsEdit, &QLineEdit::textChanged, this, &CTabCompletion::OnSecondsChange);
    connect(m_spin, &CBuddySpinBox::Stepped, this, &CTabCompletion::OnVScroll);
    // activated fires only on a user choice, also when the same item is chosen again, and not on
    // setCurrentIndex.
    connect(m_folderCombo, &QComboBox::activated, this, &CTabCompletion::OnFolderSelChange);
    connect(m_browseFolder, &QPushButton::clicked, this, &CTabCompletion::OnBrowseFolder);
    connect(m_openFolder, &QPushButton::clicked, this, &CTabCompletion::OnOpenFolder);
    connect(m_browseSound, &QPushButton::clicked, this, &CTabCompletion::OnBrowseSound);
    connect(m_play, &QPushButton::clicked, this, &CTabCompletion::OnPlay);

    // Page initialisation.
    FillFolderCombo();
    if (m_soundText.isEmpty())
        m_soundText = kDefaultSound;
    // The stored path is split at its last slash: "Sounds/tovoCompleted.wav" gives the folder
    // "Sounds/" and the file name "tovoCompleted.wav". Without a slash the index is -1, the folder
    // is empty and mid(0) keeps the whole text.
    const qsizetype slash = m_soundText.lastIndexOf(u'/');
    m_app->m_soundFolder = slash < 0 ? QString() : m_soundText.left(slash + 1);
    m_soundText = m_soundText.mid(slash + 1);
    // The folder label, list and Browse button are disabled while the service is busy; Open stays
    // enabled.
    m_folderLabel->setEnabled(m_folderEnabled != 0);
    m_folderCombo->setEnabled(m_folderEnabled != 0);
    m_browseFolder->setEnabled(m_folderEnabled != 0);
    WatchPageKeys(this);
}

void CTabCompletion::SetTexts()
{
    m_group->setTitle(
        AppText(kSection, "IDG_OPTION_CONVERSION_FINISH", QStringLiteral("Conversion Completion Settings")));
    m_folderLabel->setText(AppText(kSection, "IDS_OUTPUT_DIR", QStringLiteral("Output Directory:")));
    m_showNotificationBox->setText(
        AppText(kSection, "IDC_CHECK_SHOW_NOTIFICATION", QStringLiteral("Show notification for")));
    m_secondsFollow->setText(
        AppText(kSection, "IDS_SHOW_NOTIFICAION_FOLLOW", QStringLiteral("seconds when a converson is done.")));
    m_playSoundBox->setText(AppText(kSection, "IDC_CHECK_PLAY_SOUND", QStringLiteral("Play sound")));
    m_playSoundFollow->setText(
        AppText(kSection, "IDS_PLAY_SOUND_FOLLOW", QStringLiteral("when a conversion is done.")));
    m_closeWhenDoneBox->setText(
        AppText(kSection, "IDC_CHECK_CLOSE_TOVO",
                QStringLiteral("Close Ravix Video Converter Program after completing all conversions.")));
    m_openFolder->setText(AppText(kSection, "IDB_OPEN", QStringLiteral("Open")));
    m_play->setText(AppText(kSection, "IDB_PLAY", QStringLiteral("Play")));
    m_hint->setText(AppText(kSection, "IDS_CONTENT_RAVIX", QStringLiteral("please input a number between 0 and 60.")));
    // The hint is a top-level label, so its size has to follow the new text of the current
    // language.
    m_hint->adjustSize();
    // The list is refilled so that Browse and Clear appear in the current language.
    FillFolderCombo();
}

void CTabCompletion::EnableControls()
{
    // The check boxes stay enabled and only the controls that depend on them follow their state.
    m_secondsEdit->setEnabled(m_showNotification != 0);
    m_spin->setEnabled(m_showNotification != 0);
    m_soundEdit->setEnabled(m_playSound != 0);
    m_browseSound->setEnabled(m_playSound != 0);
    m_play->setEnabled(m_playSound != 0);
}

void CTabCompletion::WriteControls()
{
    // The flag keeps OnSecondsChange from checking the text set here as if it had been typed.
    m_writing = true;
    m_showNotificationBox->setChecked(m_showNotification != 0);
    m_secondsEdit->setText(m_secondsText);
    m_playSoundBox->setChecked(m_playSound != 0);
    m_closeWhenDoneBox->setChecked(m_closeWhenDone != 0);
    m_soundEdit->setText(m_soundText);
    // A folder missing from the history leaves the list on the item that FillFolderCombo chose.
    const int item = int(m_app->m_outputDirHistory.lastIndexOf(m_folder));
    if (item >= 0 && item < m_folderCombo->count())
        m_folderCombo->setCurrentIndex(item);
    EnableControls();
    m_writing = false;
}

void CTabCompletion::ReadControls()
{
    m_showNotification = m_showNotificationBox->isChecked() ? 1 : 0;
    m_secondsText = m_secondsEdit->text();
    m_seconds = ParseDecimalInt(m_secondsText);
    m_playSound = m_playSoundBox->isChecked() ? 1 : 0;
    m_closeWhenDone = m_closeWhenDoneBox->isChecked() ? 1 : 0;
    m_soundText = m_soundEdit->text();
}

void CTabCompletion::FillFolderCombo()
{
    // The combo gets one item per history entry in the same order, so a combo index equals a
    // history index.
    const QStringList& history = m_app->m_outputDirHistory;
    m_folderCombo->clear();
    const qsizetype n = history.size();
    for (qsizetype i = 0; i < n; ++i) {
        QString text = history[i];
        // The last two entries are the Browse and Clear keys; they are translated under
        // "QuillexDialog", with the key itself as the fallback.
        if (i >= n - 2)
            text = AppText("QuillexDialog", history[i], history[i]);
        m_folderCombo->addItem(text);
    }
    const qsizetype found = history.lastIndexOf(m_folder);
    // The Browse and Clear entries are never preselected: with {"/a", "/b", Browse, Clear}, the
    // folder "/b" selects 1, while "/c" selects 0.
    m_folderCombo->setCurrentIndex(found >= 0 && found < n - 2 ? int(found) : 0);
}

void CTabCompletion::OnFolderSelChange(int item)
{
    const QStringList& history = m_app->m_outputDirHistory;
    if (item < 0 || item >= history.size())
        return;
    // Both the position and the key are checked, so a real folder is never taken for one of the
    // commands.
    if (item == history.size() - 2 && history[item] == kBrowse) {
        OnBrowseFolder();
    } else if (item == history.size() - 1 && history[item] == kClear) {
        ClearHistory();
    } else if (!CJobPreparation::OutputFolderFits(history[item], m_app->m_currentProfile.fileExt)) {
        // A stored folder too long for a worker stays unused, as a browsed one.
        const MessageText message = OutputFolderTooLongText(m_app->GetLanguagePath(), history[item]);
        ProfilePrompt(this, WithBreakOpportunities(message.shown), QMessageBox::Ok, QString(), message.whole);
        // Refilling moves the selection back to m_folder so that the refused folder is not left
        // showing.
        FillFolderCombo();
    } else {
        m_folder = history[item];
    }
}

// Empties the history file at once (also when the dialog is then cancelled)
// and reads it back with the default output folder in front.
void CTabCompletion::ClearHistory()
{
    const QString path = HistoryFile(m_app);
    QFile file(path);
    // Truncating empties an existing file; a file that does not exist is not created.
    if (file.exists())
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.close();
    QStringList& history = m_app->m_outputDirHistory;
    // When the history lacks the default folder, the list is left as it was and only the combo is
    // refilled.
    if (history.contains(m_app->m_defaultOutputDir)) {
        m_folder = m_app->m_defaultOutputDir;
        QStringList reloaded{m_folder};
        QFile in(path);
        if (in.open(QIODevice::ReadOnly)) {
            // Each non-empty line is one folder, read as UTF-8 with a trailing carriage return
            // removed; right after the truncation there are no lines, so the list becomes the
            // default folder, Browse and Clear.
            for (const QByteArray& line : in.readAll().split('\n')) {
                if (line.isEmpty())
                    continue;
                reloaded << QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line);
            }
        }
        // The keys are added last again so that they stay the final two entries.
        reloaded << kBrowse << kClear;
        history = reloaded;
    }
    FillFolderCombo();
}

void CTabCompletion::OnBrowseFolder()
{
    ReadControls();
    const QString chosen =
        m_chooser->ChooseFolder(this, AppText(kSection, "IDB_SELECT_DIR", QStringLiteral("Select Your Directory")),
                                m_folderCombo->currentText().left(260));
    if (!chosen.isEmpty() && !CJobPreparation::OutputFolderFits(chosen, m_app->m_currentProfile.fileExt)) {
        // Even the shortest output name would be too long for a worker.
        const MessageText message = OutputFolderTooLongText(m_app->GetLanguagePath(), chosen);
        ProfilePrompt(this, WithBreakOpportunities(message.shown), QMessageBox::Ok, QString(), message.whole);
    } else if (!chosen.isEmpty()) {
        m_folder = chosen;
        // A new folder goes to the front of the history, and a folder already in it is not added
        // twice.
        if (!m_app->m_outputDirHistory.contains(chosen))
            m_app->m_outputDirHistory.prepend(chosen);
    }
    // Refilling shows the new folder, or returns the list to m_folder after a cancel or a refusal.
    FillFolderCombo();
}

void CTabCompletion::OnOpenFolder()
{
    const QString folder = m_folderCombo->currentText();
    // Nothing opens when the shown text is not an existing folder.
    if (QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void CTabCompletion::OnShowNotificationClicked()
{
    // The member is toggled rather than read from the box, so it stays in step with the box only
    // because WriteControls set both alike.
    m_showNotification = m_showNotification ? 0 : 1;
    EnableControls();
    update();
}

void CTabCompletion::OnPlaySoundClicked()
{
    m_playSound = m_playSound ? 0 : 1;
    EnableControls();
}

void CTabCompletion::OnCloseWhenDoneClicked()
{
    m_closeWhenDone = m_closeWhenDone ? 0 : 1;
}

// Only digits, and at most 60: anything else brings the previous text back
// with the hint.
void CTabCompletion::OnSecondsChange()
{
    if (m_writing)
        return;
    // The last accepted text, which is put back when the new one is refused.
    const QString previous = m_secondsText;
    const QString text = m_secondsEdit->text();
    bool refused = false;
    // An empty field is accepted here so that the user can clear it and type again; the dialog's
    // accept refuses it.
    if (!text.isEmpty()) {
        if (AllDigits(text)) {
            // For example, "45" is kept, while "61" and "4a" bring back the previous text.
            if (ParseDecimalInt(text) > kMaxSeconds)
                refused = true;
        } else {
            refused = true;
        }
    }
    if (refused) {
        // The flag keeps the restored text from being checked again.
        m_writing = true;
        m_secondsEdit->setText(previous);
        // The cursor goes to the end of the restored text.
        m_secondsEdit->setCursorPosition(int(previous.size()));
        m_writing = false;
        ShowHint();
        return;
    }
    m_secondsText = text;
    m_seconds = ParseDecimalInt(text);
}

// Up raises the seconds below 60, down lowers them above 0; the field then
// shows them (and checks them as typed text).
void CTabCompletion::OnVScroll(int step)
{
    // The field's current text is read first so that a step starts from it: "15" stepped up
    // becomes 16, 60 stepped up stays 60, and 0 stepped down stays 0.
    ReadControls();
    if (step > 0 && m_seconds >= 0 && m_seconds < kMaxSeconds)
        ++m_seconds;
    else if (step < 0 && m_seconds > 0 && m_seconds <= kMaxSeconds)
        --m_seconds;
    m_secondsEdit->setText(QString::number(m_seconds));
}

void CTabCompletion::PlaceHint()
{
    // The hint is a top-level window, so its corner is given in global coordinates, 5 pixels left
    // of and 5 pixels below the bottom of the field.
    const QPoint corner = m_secondsEdit->mapToGlobal(QPoint(-5, m_secondsEdit->height() + 5));
    m_hint->move(corner);
}

void CTabCompletion::ShowHint()
{
    m_hint->hide();
    PlaceHint();
    m_hint->show();
    // The timer is tied to the label, so it is dropped if the label is destroyed first.
    QTimer::singleShot(kHintMs, m_hint, &QWidget::hide);
}

QString CTabCompletion::GetSoundPath() const
{
    // A bare name such as "done.wav" with the folder "Sounds/" becomes "Sounds/done.wav"; a text
    // with a slash is returned unchanged.
    if (!m_soundText.contains(u'/'))
        return m_app->m_soundFolder + m_soundText;
    return m_soundText;
}

QString CTabCompletion::AbsoluteSoundPath(const QString& programFolder, const QString& soundPath)
{
    // An empty path stays empty, and an absolute one is kept; "Sounds/a.wav" with the program
    // folder "/opt/q" becomes "/opt/q/Sounds/a.wav".
    if (soundPath.isEmpty() || QDir::isAbsolutePath(soundPath))
        return soundPath;
    return QDir(programFolder).filePath(soundPath);
}

void CTabCompletion::OnBrowseSound()
{
    ReadControls();
    const QString current = AbsoluteSoundPath(m_app->ProgramFolder(), GetSoundPath());
    // The dialog opens in the folder of the sound in use.
    const QString chosen = m_chooser->ChooseFile(this, QString(), QFileInfo(current).absolutePath(),
                                                 QStringLiteral("Web Application Vulnerability (*.wav)"));
    if (chosen.isEmpty())
        return;
    // The whole chosen path is kept; because it contains a slash, GetSoundPath returns it
    // unchanged.
    m_soundText = chosen;
    m_soundEdit->setText(chosen);
}

void CTabCompletion::OnPlay()
{
    ReadControls();
    // The player gets an absolute path, so a relative stored path is resolved against the program
    // folder rather than the working folder.
    m_player->Play(AbsoluteSoundPath(m_app->ProgramFolder(), GetSoundPath()));
}

void CTabCompletion::ResetDefaults()
{
    m_showNotification = 1;
    m_playSound = 1;
    m_closeWhenDone = 0;
    m_seconds = 3;
    m_secondsText = QStringLiteral("3");
    m_soundText = kDefaultSound;
    const QStringList& history = m_app->m_outputDirHistory;
    // The entry just before Browse and Clear is used: with a seeded history, where browsed folders
    // go in front, that is the default output folder.
    if (history.size() >= 3)
        m_folder = history[history.size() - 3];
    WriteControls();
}

bool CTabCompletion::eventFilter(QObject* watched, QEvent* event)
{
    // The seconds' arrows take the Down key as a step.
    if (IsSwallowedPageKey(event, watched != m_spin))
        return true;
    return QWidget::eventFilter(watched, event);
}

void CTabCompletion::mousePressEvent(QMouseEvent* event)
{
    // A click elsewhere on the page closes the folder list's popup.
    m_folderCombo->hidePopup();
    QWidget::mousePressEvent(event);
}
