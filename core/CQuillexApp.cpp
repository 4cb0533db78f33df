#include "CQuillexApp.h"

#include "AppPaths.h"
#include "RegValues.h"
#include "StoredNumber.h"

#include <QStandardPaths>

namespace {

CQuillexApp* g_instance = nullptr;

const QString kSection = QStringLiteral("Tovo");

// The program folder as a prefix: the root folder counts as empty, so that
// "/Languages" never starts with "//".
QString FolderPrefix(const QString& dir)
{
    QString d = dir;
    while (d.endsWith(u'/'))
        d.chop(1);
    return d;
}

// Every numeric setting, in the order LoadSettings reads them, with its
// default and the values the program itself stores: the choices of the
// options pages, the ranges of the fields and of the queue. A stored value
// outside them (or no number) reads as the default. "Started Guide" is read
// first and then overruled by "Show Started Guide" (one member).
struct NumericSetting {
    const char* name;                    // value name in section "Tovo"
    int defaultValue;
    int lowest;                          // accepted: lowest..highest
    int highest;
    int CQuillexApp::*number;            // an integer setting, or null
    QString CQuillexApp::*text;          // a number kept as typed text, or null
};

constexpr NumericSetting kNumericSettings[] = {
    {"Started Guide", 1, 0, 1, &CQuillexApp::m_showStartedGuide, nullptr},
    {"Original", 0, 0, 1, &CQuillexApp::m_original, nullptr},
    {"Check Update", 1, 0, 1, &CQuillexApp::m_checkUpdate, nullptr},
    {"Prompt Converting", 1, 0, 1, &CQuillexApp::m_promptConverting, nullptr},
    {"Show Notification", 1, 0, 1, &CQuillexApp::m_showNotification, nullptr},
    {"Play Sound", 1, 0, 1, &CQuillexApp::m_playSound, nullptr},
    {"Close Tovo", 0, 0, 1, &CQuillexApp::m_closeWhenDone, nullptr},
    // 0 keep, 1 pad, 2 crop: the three buttons of the Conversion page.
    {"Aspect Ratio", 2, 0, 2, &CQuillexApp::m_aspectRatio, nullptr},
    // The seconds field and its spin bar: 0 to 60.
    {"Option Time", 3, 0, CQuillexApp::kMaxOptionTime, &CQuillexApp::m_optionTime, nullptr},
    {"Show Started Guide", 1, 0, 1, &CQuillexApp::m_showStartedGuide, nullptr},
    // The split fields: 1 to their largest; a larger number is the largest.
    {"Split Size", 200, 1, CQuillexApp::kMaxSplitMb, nullptr, &CQuillexApp::m_splitSize},
    {"Split Time", 10, 1, CQuillexApp::kMaxSplitMinutes, nullptr, &CQuillexApp::m_splitTime},
    // 0 normal, 1 idle: the two CPU buttons.
    {"CPU State", 0, 0, 1, &CQuillexApp::m_cpuState, nullptr},
    // Index of the tasks list "1", "2", "3".
    {"Max Process Number", 2, 0, 2, &CQuillexApp::m_maxProcessNumber, nullptr},
    {"Confirm remove items message", 1, 0, 1, &CQuillexApp::m_confirmRemove, nullptr},
    {"Unsupported format warning", 1, 0, 1, &CQuillexApp::m_unsupportedWarning, nullptr},
    // At least one worker, at most one per queue row.
    {"Max Process Num", 10, 1, CQuillexApp::kMaxQueueRows, &CQuillexApp::m_maxProcessNum, nullptr},
    {"HD Original Flag", 0, 0, 1, &CQuillexApp::m_hdOriginalFlag, nullptr},
    {"Added Max Files", 100, 1, CQuillexApp::kMaxQueueRows, &CQuillexApp::m_addedMaxFiles, nullptr},
    // -1 before a language was chosen, else an entry of the Language menu.
    {"Selected language", -1, -1, CQuillexApp::kMaxLanguages - 1, &CQuillexApp::m_selectedLanguage, nullptr},
};

// Nothing is written while reading.
void ReadNumericSetting(const QSettings& s, const NumericSetting& setting, CQuillexApp& app)
{
    const QVariant stored = s.value(QLatin1String(setting.name));
    if (setting.number) {
        app.*setting.number =
            CheckedStoredInt(stored, setting.lowest, setting.highest, setting.defaultValue);
    } else {
        const QString fallback = QString::number(setting.defaultValue);
        app.*setting.text = stored.isValid()
                                ? CheckedStoredNumberText(stored.toString(), setting.highest, fallback)
                                : fallback;
    }
}

QString ReadString(const QSettings& s, const char* name, const QString& def)
{
    const QVariant v = s.value(QLatin1String(name));
    return v.isValid() ? v.toString() : def;
}

void WriteInt(QSettings& s, const char* name, int value)
{
    s.setValue(QLatin1String(name), value);
}

void WriteString(QSettings& s, const char* name, const QString& value)
{
    s.setValue(QLatin1String(name), value.isNull() ? QStringLiteral("") : value);
}

}  // namespace

CQuillexApp::CQuillexApp(const QString& programDir)
    : m_programDir(programDir.isEmpty() ? ProgramDir() : programDir)
{
    m_selectedLanguage = -1;
    m_audioOnly = 0;
    m_userProfileSaved = 0;
    // The documents folder, not created when missing.
    m_defaultOutputDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                         QStringLiteral("/Ravix Video Converter");
    m_splitSize = QStringLiteral("200");
    m_splitTime = QStringLiteral("10");
    m_maxProcessNum = 10;
    m_hdOriginalFlag = 0;
    m_addedMaxFiles = 100;
    m_appDataDir = AppDataDir();
    ResetProfileSettings(m_currentProfile);
    m_profileManager.SetProgramDir(m_programDir);
    m_profileManager.SetAppDataDir(m_appDataDir);
    g_instance = this;
}

CQuillexApp::~CQuillexApp()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CQuillexApp* CQuillexApp::Instance()
{
    return g_instance;
}

QString CQuillexApp::SetLanguageFile(const QString& languageName)
{
    m_languageFile = FolderPrefix(m_programDir) + QStringLiteral("/Languages/") + languageName +
                     QStringLiteral(".ini");
    return m_languageFile;
}

void CQuillexApp::LoadSettings()
{
    auto store = OpenProductKey();
    QSettings& s = *store;
    s.beginGroup(kSection);
    m_deviceType = ReadString(s, "Device Type", QString());
    m_brand = ReadString(s, "Brand", QString());
    m_model = ReadString(s, "Model", QString());
    m_configurationType = ReadString(s, "Configuration Type", QString());
    m_defaultDirectory = ReadString(s, "Default Directory", QString());
    m_soundPath = ReadString(s, "Sound Path", QStringLiteral("Sounds/tovoCompleted.wav"));
    const QString languagePath = ReadString(s, "Language Path", QString());
    for (const NumericSetting& setting : kNumericSettings)
        ReadNumericSetting(s, setting, *this);
    m_savedAspectRatio = m_aspectRatio;
    s.endGroup();

    // With no language chosen yet this names the "Languages" folder itself,
    // and every lookup gives its English default.
    m_languageFile = FolderPrefix(m_programDir) + QStringLiteral("/Languages") + languagePath;

    if (!m_brand.isEmpty()) {
        QStringList names, profIds, icons;
        m_profileManager.GetProfiles(m_brand, names, profIds, icons);
        const qsizetype index = names.indexOf(m_model);  // exact, with regard to case
        if (index < 0) {
            m_deviceType.clear();
        } else {
            // A failed load leaves the record reset.
            m_profileManager.LoadProfile(m_currentProfile, m_profileManager.GetDefinitionFile(m_brand),
                                         profIds.value(index));
        }
    }
    SnapshotSettings();
}

void CQuillexApp::SaveSettings()
{
    auto store = OpenProductKey();
    QSettings& s = *store;
    s.beginGroup(kSection);
    WriteString(s, "Device Type", m_deviceType);
    WriteString(s, "Brand", m_brand);
    WriteString(s, "Model", m_model);
    WriteString(s, "Configuration Type", m_configurationType);
    WriteInt(s, "Original", m_original);
    WriteString(s, "Default Directory", m_defaultDirectory);
    WriteInt(s, "Started Guide", m_showStartedGuide);
    const qsizetype slash = m_languageFile.lastIndexOf(u'/');
    WriteString(s, "Language Path", slash < 0 ? m_languageFile : m_languageFile.mid(slash));
    WriteInt(s, "Selected language", m_selectedLanguage);
    WriteString(s, "Split Size", m_splitSize);
    WriteString(s, "Split Time", m_splitTime);
    WriteInt(s, "HD Original Flag", m_hdOriginalFlag);
    WriteInt(s, "Added Max Files", m_addedMaxFiles);
    WriteInt(s, "Max Process Num", m_maxProcessNum);
    s.endGroup();
    s.sync();
}

void CQuillexApp::SaveOptionSettings()
{
    auto store = OpenProductKey();
    QSettings& s = *store;
    s.beginGroup(kSection);
    WriteInt(s, "Check Update", m_checkUpdate);
    WriteInt(s, "Prompt Converting", m_promptConverting);
    WriteInt(s, "Show Notification", m_showNotification);
    WriteInt(s, "Play Sound", m_playSound);
    WriteInt(s, "Close Tovo", m_closeWhenDone);
    WriteInt(s, "Aspect Ratio", m_aspectRatio);
    WriteInt(s, "Option Time", m_optionTime);
    WriteString(s, "Sound Path", m_soundPath);
    WriteInt(s, "Show Started Guide", m_showStartedGuide);
    WriteInt(s, "CPU State", m_cpuState);
    WriteInt(s, "Max Process Number", m_maxProcessNumber);
    WriteInt(s, "Confirm remove items message", m_confirmRemove);
    WriteInt(s, "Unsupported format warning", m_unsupportedWarning);
    s.endGroup();
    s.sync();
}

void CQuillexApp::SnapshotSettings()
{
    m_savedDefaultDirectory = m_defaultDirectory;
    m_savedCheckUpdate = m_checkUpdate;
    m_savedPromptConverting = m_promptConverting;
    m_savedShowNotification = m_showNotification;
    m_savedPlaySound = m_playSound;
    m_savedCloseWhenDone = m_closeWhenDone;
    m_savedAspectRatio = m_aspectRatio;
    m_savedOptionTime = m_optionTime;
    m_savedSoundPath = m_soundPath;
    m_savedShowStartedGuide = m_showStartedGuide;
    m_savedCpuState = m_cpuState;
    m_savedMaxProcessNumber = m_maxProcessNumber;
    m_savedConfirmRemove = m_confirmRemove;
    m_savedUnsupportedWarning = m_unsupportedWarning;
}

bool CQuillexApp::OptionSettingsChanged() const
{
    return m_checkUpdate != m_savedCheckUpdate || m_promptConverting != m_savedPromptConverting ||
           m_showNotification != m_savedShowNotification || m_playSound != m_savedPlaySound ||
           m_closeWhenDone != m_savedCloseWhenDone || m_aspectRatio != m_savedAspectRatio ||
           m_optionTime != m_savedOptionTime || m_showStartedGuide != m_savedShowStartedGuide ||
           m_cpuState != m_savedCpuState || m_maxProcessNumber != m_savedMaxProcessNumber ||
           m_confirmRemove != m_savedConfirmRemove ||
           m_unsupportedWarning != m_savedUnsupportedWarning ||
           m_defaultDirectory != m_savedDefaultDirectory || m_soundPath != m_savedSoundPath;
}
