// The page's check boxes, moving their values to and from the settings, and
// the page keys the page swallows.
#include "ui/options/CTabGeneral.h"

#include "ui/options/OptionPageKeys.h"
#include "ui/profile/ProfilePrompt.h"
#include "core/CQuillexApp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {
// Same section as the Conversion page, so both pages read their texts from one place.
const char* const kSection = "OptionDlg";

// Creates a named check box owned by parent and appends it to layout, so the call order sets the
// order of the boxes on the page.
QCheckBox* MakeCheck(QWidget* parent, QLayout* layout, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    layout->addWidget(box);
    return box;
}
}  // namespace

// Copies the five flags from app; the boxes and ReadControls change only these copies.
CTabGeneral::CTabGeneral(CQuillexApp* app, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabGeneral"));
    m_checkUpdate = app->m_checkUpdate;
    m_promptConverting = app->m_promptConverting;
    m_showStartedGuide = app->m_showStartedGuide;
    m_confirmRemove = app->m_confirmRemove;
    m_unsupportedWarning = app->m_unsupportedWarning;

    // The group sits at the top with a stretch below it, so extra height goes under the boxes.
    auto* outer = new QVBoxLayout(this);
    m_group = new QGroupBox(this);
    outer->addWidget(m_group);
    outer->addStretch(1);
    auto* layout = new QVBoxLayout(m_group);
    layout->setSpacing(10);
    m_checkUpdateBox = MakeCheck(m_group, layout, "CheckUpdate");
    m_promptConvertingBox = MakeCheck(m_group, layout, "PromptConverting");
    m_showStartedGuideBox = MakeCheck(m_group, layout, "ShowStartedGuide");
    m_confirmRemoveBox = MakeCheck(m_group, layout, "ConfirmRemove");
    m_unsupportedWarningBox = MakeCheck(m_group, layout, "UnsupportedWarning");
    // Runs after all boxes exist, as only current children get the key filter.
    WatchPageKeys(this);
}

void CTabGeneral::SetTexts()
{
    // Each text is looked up by key in kSection, with the English string as the third argument to
    // AppText.
    m_group->setTitle(AppText(kSection, "IDS_OPTIONS_APP_BEHAVIOR", QStringLiteral("Application Behavior")));
    m_checkUpdateBox->setText(
        AppText(kSection, "IDC_CHECK_AUTO_UPDATE", QStringLiteral("Automatically check for updates.")));
    m_promptConvertingBox->setText(
        AppText(kSection, "IDC_CHECK_CONVERTING_PROMPT", QStringLiteral("On exit, prompt if still converting.")));
    m_showStartedGuideBox->setText(
        AppText(kSection, "IDC_CHECK_SHOW_STARTED_GUIDE", QStringLiteral("Show <Getting Started Guide> on startup.")));
    m_confirmRemoveBox->setText(
        AppText(kSection, "IDC_CHECK_REMOVE_CONFIRM", QStringLiteral("Prompt when removing video files.")));
    m_unsupportedWarningBox->setText(
        AppText(kSection, "IDC_UNSUPPORTED_WARNING", QStringLiteral("Prompt when adding unsupported files.")));
}

void CTabGeneral::WriteControls()
{
    // Any nonzero value counts as checked.
    m_checkUpdateBox->setChecked(m_checkUpdate != 0);
    m_promptConvertingBox->setChecked(m_promptConverting != 0);
    m_showStartedGuideBox->setChecked(m_showStartedGuide != 0);
    m_confirmRemoveBox->setChecked(m_confirmRemove != 0);
    m_unsupportedWarningBox->setChecked(m_unsupportedWarning != 0);
}

void CTabGeneral::ReadControls()
{
    // Each flag comes back as 0 or 1, so a stored 2 is read back as 1 once the page has been read.
    m_checkUpdate = m_checkUpdateBox->isChecked() ? 1 : 0;
    m_promptConverting = m_promptConvertingBox->isChecked() ? 1 : 0;
    m_showStartedGuide = m_showStartedGuideBox->isChecked() ? 1 : 0;
    m_confirmRemove = m_confirmRemoveBox->isChecked() ? 1 : 0;
    m_unsupportedWarning = m_unsupportedWarningBox->isChecked() ? 1 : 0;
}

bool CTabGeneral::eventFilter(QObject* watched, QEvent* event)
{
    // Enter, Return and Escape presses on the boxes stop here; Down passes. Other events go on to
    // QWidget.
    if (IsSwallowedPageKey(event, false))
        return true;
    return QWidget::eventFilter(watched, event);
}
