// The main window's split controls: the choice of splitting the output by
// size or by time, the fields' values and their enabling.
#include "ui/mainwindow/CSplitControls.h"

#include "ui/mainwindow/CMainWindowEnabling.h"
#include "ui/mainwindow/CMainWindowLayout.h"
#include "ui/mainwindow/CQuillexDlg.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

// The lists of the split fields: sizes in MB, times in minutes.
const char* const kSplitSizes = "200 640 700 800 1000 1400 4700";
const char* const kSplitMinutes = "1 10 30 60 120";

}  // namespace

// The field texts start from the application's split values and are replaced when Setup reads the
// stored ones. Each radio's click passes its kind number, 1 for size and 2 for time, which is kept
// in m_splitKind.
CSplitControls::CSplitControls(CQuillexApp* app, CQuillexDlg* window, const MainWindowControls& controls)
    : QObject(window),
      m_app(app),
      m_window(window),
      m_splitSizeText(app->m_splitSize),
      m_splitTimeText(app->m_splitTime),
      m_splitCheck(controls.splitCheck),
      m_splitSizeRadio(controls.splitSizeRadio),
      m_splitTimeRadio(controls.splitTimeRadio),
      m_splitSizeCombo(controls.splitSizeCombo),
      m_splitTimeCombo(controls.splitTimeCombo),
      m_splitMbLabel(controls.splitMbLabel),
      m_splitMinutesLabel(controls.splitMinutesLabel)
{
    connect(m_splitCheck, &QCheckBox::clicked, this, &CSplitControls::OnSplitCommand);
    connect(m_splitSizeRadio, &QRadioButton::clicked, this, [this] { OnSplitKindCommand(1); });
    connect(m_splitTimeRadio, &QRadioButton::clicked, this, [this] { OnSplitKindCommand(2); });
}

void CSplitControls::Setup(CJobPreparation* preparation)
{
    // A kind of 1 puts the focus in the size field, and any other kind puts it in the time field.
    connect(preparation, &CJobPreparation::FocusSplitCombo, this,
            [this](int kind) { (kind == 1 ? m_splitSizeCombo : m_splitTimeCombo)->setFocus(); });
    // Stored values outside the fields' ranges are set right when read.
    SplitValues stored;
    // The stored texts replace the application's texts here. The combos show them only when
    // ShowChoice or ShowValues runs.
    preparation->ReadStoredSplitValues(stored);
    m_splitSizeText = stored.splitSizeText;
    m_splitTimeText = stored.splitTimeText;
    // Each list splits on single spaces, which gives seven size items and five time items.
    m_splitSizeCombo->addItems(QString::fromLatin1(kSplitSizes).split(u' '));
    m_splitTimeCombo->addItems(QString::fromLatin1(kSplitMinutes).split(u' '));
    // With NoInsert, pressing Enter on a typed value does not add it to the list, so the lists
    // keep their fixed items.
    m_splitSizeCombo->setInsertPolicy(QComboBox::NoInsert);
    m_splitTimeCombo->setInsertPolicy(QComboBox::NoInsert);
    // A typed value stays as typed: the lists never complete it ("1" would
    // become "1000").
    m_splitSizeCombo->setCompleter(nullptr);
    m_splitTimeCombo->setCompleter(nullptr);
    // Every keystroke is checked: the size field allows up to 4 digits and the time field up to 3.
    // For example, typing a fifth digit after "1234" puts "1234" back.
    connect(m_splitSizeCombo->lineEdit(), &QLineEdit::textEdited, this,
            [this] { OnSplitEditUpdate(m_splitSizeCombo, &m_splitSizeText, 4); });
    connect(m_splitTimeCombo->lineEdit(), &QLineEdit::textEdited, this,
            [this] { OnSplitEditUpdate(m_splitTimeCombo, &m_splitTimeText, 3); });
    // textEdited fires only when the user types, so a pick from the list would not reach the
    // stored text. textActivated covers that case.
    connect(m_splitSizeCombo, &QComboBox::textActivated, this, [this](const QString& t) { m_splitSizeText = t; });
    connect(m_splitTimeCombo, &QComboBox::textActivated, this, [this](const QString& t) { m_splitTimeText = t; });
}

void CSplitControls::ShowChoice()
{
    // Any kind other than 2 becomes 1, so exactly one radio ends up checked.
    m_splitKind = m_splitKind == 2 ? 2 : 1;
    m_splitSizeRadio->setChecked(m_splitKind == 1);
    m_splitTimeRadio->setChecked(m_splitKind == 2);
    ShowValues();
}

void CSplitControls::ShowValues()
{
    m_splitSizeCombo->setEditText(m_splitSizeText);
    m_splitTimeCombo->setEditText(m_splitTimeText);
    m_splitCheck->setChecked(m_splitEnabled != 0);
}

void CSplitControls::LoadTexts()
{
    const QString language = m_app->GetLanguagePath();
    const auto text = [&language](const char* key, const char* englishDefault) {
        return LoadLangString(QStringLiteral("QuillexDialog"), QString::fromLatin1(key),
                              QString::fromUtf8(englishDefault), language);
    };
    m_splitCheck->setText(text("IDS_SPLIT_GROUP_TITLE", "Split by"));
    m_splitSizeRadio->setText(text("IDS_SPLIT_SIZE", "Size"));
    m_splitTimeRadio->setText(text("IDS_SPLIT_TIME", "Time"));
    m_splitMbLabel->setText(text("IDS_SPLIT_MB", "MB"));
    m_splitMinutesLabel->setText(text("IDS_SPLIT_MINUTES", "Minutes"));
}

void CSplitControls::EnableControls(bool idle)
{
    // The size field is enabled only when splitting is on and the kind is 1. The time field is
    // enabled when splitting is on and the kind is anything else.
    if (idle) {
        m_splitCheck->setEnabled(true);
        const bool split = m_splitEnabled != 0;
        m_splitSizeRadio->setEnabled(split);
        m_splitTimeRadio->setEnabled(split);
        m_splitMbLabel->setEnabled(split);
        m_splitMinutesLabel->setEnabled(split);
        m_splitSizeCombo->setEnabled(split && m_splitKind == 1);
        m_splitTimeCombo->setEnabled(split && m_splitKind != 1);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(m_splitCheck), static_cast<QWidget*>(m_splitSizeRadio),
                           static_cast<QWidget*>(m_splitTimeRadio), static_cast<QWidget*>(m_splitSizeCombo),
                           static_cast<QWidget*>(m_splitTimeCombo)})
            w->setEnabled(false);
    }
}

// The check box and both texts are read from the controls, but the kind comes from m_splitKind,
// which changes only through radio clicks.
SplitValues CSplitControls::Read()
{
    m_splitEnabled = m_splitCheck->isChecked() ? 1 : 0;
    m_splitSizeText = m_splitSizeCombo->currentText();
    m_splitTimeText = m_splitTimeCombo->currentText();
    return Values();
}

// Only the texts change here. Whether splitting is on, and its kind, stay as they were.
void CSplitControls::Write(const SplitValues& split)
{
    m_splitSizeText = split.splitSizeText;
    m_splitTimeText = split.splitTimeText;
    m_splitSizeCombo->setEditText(m_splitSizeText);
    m_splitTimeCombo->setEditText(m_splitTimeText);
}

SplitValues CSplitControls::Values() const
{
    SplitValues split;
    split.splitEnabled = m_splitEnabled;
    split.splitKind = m_splitKind;
    split.splitSizeText = m_splitSizeText;
    split.splitTimeText = m_splitTimeText;
    return split;
}

bool CSplitControls::SizeRadioChecked() const
{
    return m_splitSizeRadio->isChecked();
}

bool CSplitControls::TimeRadioChecked() const
{
    return m_splitTimeRadio->isChecked();
}

void CSplitControls::OnSplitEditUpdate(QComboBox* combo, QString* text, int maxDigits)
{
    // Anything but digits, or too many of them, puts the previous text back.
    const QString typed = combo->lineEdit()->text();
    // all_of is true for an empty text, so a cleared field is accepted and stored as empty.
    const bool digits = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits && typed.size() <= maxDigits) {
        *text = typed;
        return;
    }
    // setText does not emit textEdited, so putting the old text back does not run this check
    // again. For example, typing "a" after "700" gives "700a", which goes back to "700" with the
    // cursor at 3.
    combo->lineEdit()->setText(*text);
    combo->lineEdit()->setCursorPosition(static_cast<int>(text->size()));
}

void CSplitControls::ApplySplitChoice()
{
    // The radios are set again from m_splitKind, so after any click exactly one of them is
    // checked. Then the window's enabling recomputes the control states.
    m_splitEnabled = m_splitCheck->isChecked() ? 1 : 0;
    m_splitSizeRadio->setChecked(m_splitKind == 1);
    m_splitTimeRadio->setChecked(m_splitKind == 2);
    m_window->Request(QStringLiteral("OnSplitCommand"));
    m_window->Enabling()->UpdateControlStates();
}

void CSplitControls::OnSplitCommand()
{
    ApplySplitChoice();
    // A check box click also updates the move buttons and sends the focus back to the queue list.
    m_window->Enabling()->UpdateMoveButtons(1);
    m_window->QueueList()->setFocus();
}

void CSplitControls::OnSplitKindCommand(int kind)
{
    // The kind must be stored before ApplySplitChoice, because that method checks the radios from
    // it.
    m_splitKind = kind;
    ApplySplitChoice();
    m_window->Enabling()->UpdateMoveButtons(1);
}
