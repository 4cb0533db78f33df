// Building the three pages, the texts, Reset to defaults, and OK: the pages
// read back, the options applied to the application and the service, stored.
#include "ui/options/COptionsDlg.h"

#include "ui/options/CTabCompletion.h"
#include "ui/options/CTabConvert.h"
#include "ui/options/CTabGeneral.h"
#include "ui/profile/ProfilePrompt.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const char* const kSection = "OptionDlg";
}

COptionsDlg::COptionsDlg(CQuillexApp* app, CConvertService* service, const QString& outputFolder, QWidget* parent)
    : QDialog(parent), m_app(app), m_service(service)
{
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowIcon(QApplication::windowIcon());
    // A null service counts as idle, so the folder controls of the Completion page stay enabled;
    // the Conversion and Completion pages get the result as 1 or 0.
    const int idle = (!service || service->Queue().IsServiceIdle()) ? 1 : 0;

    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("OptionTabs"));
    m_general = new CTabGeneral(app, m_tabs);
    m_convert = new CTabConvert(app, idle, m_tabs);
    m_completion = new CTabCompletion(app, outputFolder, idle, m_tabs);
    // The tabs are added in this order so that indices 0, 1 and 2 match the tab texts that
    // SetTexts sets.
    m_tabs->addTab(m_general, QString());
    m_tabs->addTab(m_convert, QString());
    m_tabs->addTab(m_completion, QString());
    m_tabs->setCurrentIndex(0);
    layout->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    m_reset = new QPushButton(this);
    m_reset->setObjectName(QStringLiteral("ResetDefaults"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    // Enter anywhere in the dialog activates OK and so runs accept.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &COptionsDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &COptionsDlg::reject);
    connect(m_reset, &QPushButton::clicked, this, &COptionsDlg::OnResetDefaults);

    // The texts come first: the Completion page refills its folder list with the translated Browse
    // and Clear entries, and WriteControls then selects the current folder in that list and sets
    // every checked state.
    SetTexts();
    m_general->WriteControls();
    m_convert->WriteControls();
    m_completion->WriteControls();
    // As wide as the longest text of the current language needs.
    layout->activate();
    const QSize hint = sizeHint();
    // The dialog is at least 600 by 470 pixels and larger when the texts need it; a fixed size
    // keeps the user from resizing it.
    setFixedSize(qMax(600, hint.width()), qMax(470, hint.height()));
}

void COptionsDlg::SetFileChooser(COptionsFileChooser* chooser)
{
    m_completion->SetFileChooser(chooser);
}

void COptionsDlg::SetSoundPlayer(CSoundPlayer* player)
{
    m_completion->SetSoundPlayer(player);
}

void COptionsDlg::SetDesktopOpener(IDesktopOpener* opener)
{
    m_completion->SetDesktopOpener(opener);
}

void COptionsDlg::SetTexts()
{
    setWindowTitle(AppText(kSection, "IDD_OPTIONS_TITLE", QStringLiteral("Options")));
    m_tabs->setTabText(0, AppText(kSection, "IDD_TABGENERAL", QStringLiteral("General")));
    m_tabs->setTabText(1, AppText(kSection, "IDD_TABCONVERT", QStringLiteral("Conversion")));
    m_tabs->setTabText(2, AppText(kSection, "IDD_TABCOMPLETION", QStringLiteral("Completion")));
    m_general->SetTexts();
    m_convert->SetTexts();
    m_completion->SetTexts();
    m_reset->setText(AppText(kSection, "IDB_RESET_TO_DEFAULT", QStringLiteral("Reset Defaults")));
    m_ok->setText(AppText(kSection, "IDOK", QStringLiteral(" OK")));
    m_cancel->setText(AppText(kSection, "IDCANCEL", QStringLiteral("Cancel")));
}

void COptionsDlg::OnResetDefaults()
{
    // Only the members change here and WriteControls shows them; nothing reaches the application
    // object until OK, so Cancel still drops the reset.
    m_general->m_checkUpdate = m_general->m_promptConverting = m_general->m_showStartedGuide = 1;
    m_general->m_confirmRemove = m_general->m_unsupportedWarning = 1;
    m_convert->m_cpuState = 0;
    m_convert->m_aspectRatio = 2;
    m_convert->m_maxProcessNumber = 2;
    m_general->WriteControls();
    m_convert->WriteControls();
    m_completion->ResetDefaults();
}

void COptionsDlg::accept()
{
    m_general->ReadControls();
    m_convert->ReadControls();
    m_completion->ReadControls();
    // An empty seconds field or a value above kMaxSeconds keeps the dialog open behind the prompt,
    // and no option is applied.
    if (m_completion->m_secondsText.isEmpty() || m_completion->m_seconds > CTabCompletion::kMaxSeconds) {
        ProfilePrompt(this,
                      AppText(kSection, "IDS_CONTENT_RAVIX", QStringLiteral("please input a number between 0 and 60.")),
                      QMessageBox::Ok, AppText(kSection, "IDS_TITLE_RAVIX", QStringLiteral("RAVIX VEDIO CONVERTOR")));
        return;
    }
    // The hint is a window of its own, so it is hidden here or it would stay on screen after the
    // dialog closes.
    m_completion->Hint()->hide();
    ApplyOptions();
    // The signal is sent after the dialog has closed and the application object holds the new
    // values, so receivers can read them from it.
    QDialog::accept();
    emit OptionsApplied(m_completion->m_folder);
}

void COptionsDlg::ApplyOptions()
{
    CQuillexApp& app = *m_app;
    app.m_unsupportedWarning = m_general->m_unsupportedWarning;
    app.m_checkUpdate = m_general->m_checkUpdate;
    app.m_confirmRemove = m_general->m_confirmRemove;
    app.m_promptConverting = m_general->m_promptConverting;
    app.m_showStartedGuide = m_general->m_showStartedGuide;
    app.m_showNotification = m_completion->m_showNotification;
    app.m_playSound = m_completion->m_playSound;
    app.m_closeWhenDone = m_completion->m_closeWhenDone;
    app.m_optionTime = m_completion->m_seconds;
    app.m_defaultDirectory = m_completion->m_folder;
    // The stored number is kept as it is, and the service gets one more as its running limit: a
    // stored 2 lets 3 conversions run.
    app.m_maxProcessNumber = m_convert->m_maxProcessNumber;
    app.m_aspectRatio = m_convert->m_aspectRatio;
    app.m_cpuState = m_convert->m_cpuState;
    // GetSoundPath puts a bare file name back in the sound folder the page recorded when it
    // opened.
    app.m_soundPath = m_completion->GetSoundPath();
    // The scheduler takes the new limit in its next round.
    if (m_service)
        m_service->SetMaxRunning(app.m_maxProcessNumber + 1);
    // Settings are written only when the update check differs from its saved copy or another
    // option changed; the snapshot follows the save.
    if (app.m_checkUpdate != app.m_savedCheckUpdate || app.OptionSettingsChanged()) {
        app.SaveOptionSettings();
        app.SnapshotSettings();
    }
}

void COptionsDlg::moveEvent(QMoveEvent* event)
{
    // The hint is a separate top-level window and does not follow the dialog, so it is placed
    // under the seconds field again.
    if (m_completion->Hint()->isVisible())
        m_completion->PlaceHint();
    QDialog::moveEvent(event);
}

void COptionsDlg::mousePressEvent(QMouseEvent* event)
{
    // A click on the dialog outside the folder list closes its popup; the combo is found by the
    // object name the Completion page gives it.
    if (auto* combo = m_completion->findChild<QComboBox*>(QStringLiteral("FolderCombo")))
        combo->hidePopup();
    QDialog::mousePressEvent(event);
}
