// The page's controls, moving values between them and the settings, and the
// page keys the page swallows.
#include "ui/options/CTabConvert.h"

#include "ui/options/OptionPageKeys.h"
#include "ui/profile/ProfilePrompt.h"
#include "core/CQuillexApp.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Section under which AppText looks up every text of this page; the General page uses the same
// section.
const char* const kSection = "OptionDlg";

// Creates a word-wrapped label owned by parent and appends it to layout; its text stays empty
// until SetTexts runs.
QLabel* MakeNote(QWidget* parent, QLayout* layout)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}
}  // namespace

// Takes its own copies of the three conversion settings from app; the controls and slots change
// only these members, never app itself.
CTabConvert::CTabConvert(CQuillexApp* app, int aspectEnabled, QWidget* parent)
    : QWidget(parent), m_aspectEnabled(aspectEnabled)
{
    setObjectName(QStringLiteral("TabConvert"));
    m_aspectRatio = app->m_aspectRatio;
    m_cpuState = app->m_cpuState;
    m_maxProcessNumber = app->m_maxProcessNumber;

    auto* outer = new QVBoxLayout(this);
    m_aspectGroup = new QGroupBox(this);
    m_aspectGroup->setObjectName(QStringLiteral("AspectGroup"));
    outer->addWidget(m_aspectGroup);
    auto* aspect = new QVBoxLayout(m_aspectGroup);
    m_aspectTitle = MakeNote(m_aspectGroup, aspect);
    // The button ids 0 to 2 equal the values of m_aspectRatio, so button(id) and checkedId() move
    // values between member and radio without any table.
    m_aspectButtons = new QButtonGroup(this);
    const char* aspectNames[3] = {"AspectKeep", "AspectPad", "AspectCrop"};
    for (int i = 0; i < 3; ++i) {
        m_aspectRadio[i] = new QRadioButton(m_aspectGroup);
        m_aspectRadio[i]->setObjectName(QLatin1String(aspectNames[i]));
        m_aspectButtons->addButton(m_aspectRadio[i], i);
        aspect->addWidget(m_aspectRadio[i]);
    }

    // Unlike the other titles, this one is fixed and not looked up through AppText.
    m_cpuGroup = new QGroupBox(QStringLiteral("CPU"), this);
    outer->addWidget(m_cpuGroup);
    auto* cpu = new QVBoxLayout(m_cpuGroup);
    m_cpuNote = MakeNote(m_cpuGroup, cpu);
    // Ids 0 and 1 equal the values of m_cpuState.
    m_cpuButtons = new QButtonGroup(this);
    const char* cpuNames[2] = {"CpuNormal", "CpuIdle"};
    for (int i = 0; i < 2; ++i) {
        m_cpuRadio[i] = new QRadioButton(m_cpuGroup);
        m_cpuRadio[i]->setObjectName(QLatin1String(cpuNames[i]));
        m_cpuButtons->addButton(m_cpuRadio[i], i);
        cpu->addWidget(m_cpuRadio[i]);
    }

    m_tasksGroup = new QGroupBox(this);
    outer->addWidget(m_tasksGroup);
    auto* tasks = new QVBoxLayout(m_tasksGroup);
    m_tasksNote = MakeNote(m_tasksGroup, tasks);
    auto* row = new QHBoxLayout;
    m_tasksLabel = new QLabel(m_tasksGroup);
    m_tasksList = new QComboBox(m_tasksGroup);
    m_tasksList->setObjectName(QStringLiteral("TasksList"));
    // Items 0 to 2 show 1 to 3, so the item index is the task count minus one: index 2 means three
    // conversions at once.
    m_tasksList->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    m_tasksList->setMinimumWidth(60);
    row->addWidget(m_tasksLabel);
    row->addWidget(m_tasksList);
    row->addStretch(1);
    tasks->addLayout(row);
    outer->addStretch(1);

    // A stored value outside 0 to 2 selects no item instead of being clamped, and
    // m_maxProcessNumber keeps that value until the user picks one.
    m_tasksList->setCurrentIndex(m_maxProcessNumber >= 0 && m_maxProcessNumber < 3 ? m_maxProcessNumber : -1);
    // activated fires only for the user's own choice, so setting the index here or in
    // WriteControls does not run the slot.
    connect(m_tasksList, &QComboBox::activated, this, &CTabConvert::OnTasksSelChange);
    // Disabling the group disables its radios too; the checked one stays checked, so ReadControls
    // still reads back the stored aspect value.
    if (!m_aspectEnabled)
        m_aspectGroup->setEnabled(false);
    // Must run last: only children that exist at this point get the key filter.
    WatchPageKeys(this);
}

void CTabConvert::SetTexts()
{
    m_aspectGroup->setTitle(AppText(kSection, "IDS_ASPECT_RATIO", QStringLiteral("Video Aspect Ratio")));
    m_aspectTitle->setText(AppText(kSection, "IDS_ASPECT_RATIO_TITLE",
                                   QStringLiteral("When input video aspect ratio does not match the output "
                                                  "video aspect ratio:")));
    m_aspectRadio[0]->setText(
        AppText(kSection, "IDC_RADIO_ASPECT_RATIO_ONE", QStringLiteral("Keep input video aspect ratio.")));
    m_aspectRadio[1]->setText(AppText(kSection, "IDC_RADIO_ASPECT_RATIO_SECOND",
                                      QStringLiteral("Pad extra spaces around input video to fit output video "
                                                     "aspect ratio.")));
    m_aspectRadio[2]->setText(AppText(kSection, "IDC_RADIO_ASPECT_RATIO_THIRD",
                                      QStringLiteral("Automatically clip the edges of the input video to fit "
                                                     "output video aspect ratio.")));
    m_cpuRadio[0]->setText(AppText(kSection, "IDC_NORMAL_RADIO", QStringLiteral("Converting when CPU is normal.")));
    m_cpuRadio[1]->setText(AppText(kSection, "IDC_IDLE_RADIO", QStringLiteral("Converting when CPU is idle.")));
    m_tasksGroup->setTitle(AppText(kSection, "IDS_PROCESS", QStringLiteral("Number of tasks")));
    m_tasksLabel->setText(AppText(kSection, "IDS_MAX_PROCESS", QStringLiteral("Max number of concurrent tasks:")));
    m_cpuNote->setText(AppText(kSection, "IDC_CPU_TRANSLATION",
                               QStringLiteral("Video conversion is a computing resource consuming task.You can "
                                              "select the best timing for conversion below.")));
    m_tasksNote->setText(AppText(
        kSection, "IDC_TASKS_NOTE",
        QStringLiteral("Higher number of concurrent tasks can increase conversion speed significantly, while at "
                       "the same time, it may affect speed of other tasks you are performing. You can tweak the "
                       "best configuration for your computer below.")));
}

// An id with no button, such as 3, leaves every radio of that group as it was instead of clearing
// it.
void CTabConvert::WriteControls()
{
    if (QAbstractButton* b = m_aspectButtons->button(m_aspectRatio))
        b->setChecked(true);
    if (QAbstractButton* b = m_cpuButtons->button(m_cpuState))
        b->setChecked(true);
    m_tasksList->setCurrentIndex(m_maxProcessNumber >= 0 && m_maxProcessNumber < 3 ? m_maxProcessNumber : -1);
}

// checkedId() is -1 while no radio is checked, and the member then keeps its value. The task count
// is not read here; OnTasksSelChange stores it when the user picks an item.
void CTabConvert::ReadControls()
{
    if (m_aspectButtons->checkedId() >= 0)
        m_aspectRatio = m_aspectButtons->checkedId();
    if (m_cpuButtons->checkedId() >= 0)
        m_cpuState = m_cpuButtons->checkedId();
}

void CTabConvert::OnTasksSelChange(int index)
{
    m_maxProcessNumber = index;
}

// Swallows Enter, Return and Escape presses on any watched child; the Down arrow passes, as
// withDown is false. Everything else goes on to QWidget.
bool CTabConvert::eventFilter(QObject* watched, QEvent* event)
{
    if (IsSwallowedPageKey(event, false))
        return true;
    return QWidget::eventFilter(watched, event);
}
