#include "CQuillexApp.h"

#include "AppPaths.h"
#include "RegValues.h"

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

// Integer settings: a missing value, or one that is no number, reads as the
// default. Nothing is written while reading.
int ReadInt(const QSettings& s, const char* name, int def)
{
    const QVariant v = s.value(QLatin1String(name));
    if (!v.isValid())
        return def;
    bool ok = false;
    const int value = v.toInt(&ok);
    return ok ? value : def;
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
    m_showStartedGuide = ReadInt(s, "Started Guide", 1);
    m_original = ReadInt(s, "Original", 0);
    m_checkUpdate = ReadInt(s, "Check Update", 1);
    m_promptConverting = ReadInt(s, "Prompt Converting", 1);
    m_showNotification = ReadInt(s, "Show Notification", 1);
    m_playSound = ReadInt(s, "Play Sound", 1);
    m_closeWhenDone = ReadInt(s, "Close Tovo", 0);
    m_aspectRatio = ReadInt(s, "Aspect Ratio", 2);
    m_savedAspectRatio = m_aspectRatio;
    m_optionTime = ReadInt(s, "Option Time", 3);
    m_soundPath = ReadString(s, "Sound Path", QStringLiteral("Sounds/tovoCompleted.wav"));
    m_showStartedGuide = ReadInt(s, "Show Started Guide", 1);
    m_splitSize = ReadString(s, "Split Size", QStringLiteral("200"));
    m_splitTime = ReadString(s, "Split Time", QStringLiteral("10"));
    m_cpuState = ReadInt(s, "CPU State", 0);
    m_maxProcessNumber = ReadInt(s, "Max Process Number", 2);
    m_confirmRemove = ReadInt(s, "Confirm remove items message", 1);
    m_unsupportedWarning = ReadInt(s, "Unsupported format warning", 1);
    m_maxProcessNum = ReadInt(s, "Max Process Num", 10);
    m_hdOriginalFlag = ReadInt(s, "HD Original Flag", 0);
    m_addedMaxFiles = ReadInt(s, "Added Max Files", 100);
    // A stored 0 means the default; the queue's row arrays hold 200 rows.
    if (m_addedMaxFiles == 0)
        m_addedMaxFiles = 100;
    else if (m_addedMaxFiles > kMaxQueueRows)
        m_addedMaxFiles = kMaxQueueRows;
    const QString languagePath = ReadString(s, "Language Path", QString());
    m_selectedLanguage = ReadInt(s, "Selected language", -1);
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
