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

// Which save writes a setting: SaveSettings (at exit) or SaveOptionSettings
// (at exit and when the options dialog is confirmed with a change).
enum class SaveList { Settings, Options };

// How a setting is stored and checked when it is read.
enum class Kind {
    Text,          // a string, any text
    Number,        // an integer from `lowest` to `highest`
    NumberText,    // a number kept as typed text, 1 to `highest`
    LanguagePath,  // the language file: "/<name>.ini" stored, the full path kept
};

// One stored setting: its value name in section "Tovo", the save that writes
// it, the member that holds it and the saved copy the options dialog compares
// it with (option settings only), its default and the values the program
// itself stores. A number read from the store outside its values (or no
// number) takes the default.
struct Setting {
    const char* name;
    SaveList list;
    Kind kind;
    int CQuillexApp::*number;         // Number
    QString CQuillexApp::*text;       // Text, NumberText, LanguagePath
    int CQuillexApp::*savedNumber;    // saved copy of a Number, or null
    QString CQuillexApp::*savedText;  // saved copy of a Text, or null
    int defaultNumber;                // Number, NumberText
    const char* defaultText;          // Text; null: the empty text
    int lowest;                       // accepted: lowest..highest
    int highest;
};

constexpr Setting TextSetting(const char* name, SaveList list, QString CQuillexApp::*member, const char* def = nullptr,
                              QString CQuillexApp::*saved = nullptr)
{
    return {name, list, Kind::Text, nullptr, member, nullptr, saved, 0, def, 0, 0};
}

constexpr Setting NumberSetting(const char* name, SaveList list, int CQuillexApp::*member, int def, int lowest,
                                int highest, int CQuillexApp::*saved = nullptr)
{
    return {name, list, Kind::Number, member, nullptr, saved, nullptr, def, nullptr, lowest, highest};
}

constexpr Setting NumberTextSetting(const char* name, SaveList list, QString CQuillexApp::*member, int def, int highest)
{
    return {name, list, Kind::NumberText, nullptr, member, nullptr, nullptr, def, nullptr, 1, highest};
}

constexpr Setting LanguagePathSetting(const char* name, SaveList list, QString CQuillexApp::*member)
{
    return {name, list, Kind::LanguagePath, nullptr, member, nullptr, nullptr, 0, nullptr, 0, 0};
}

using App = CQuillexApp;
constexpr SaveList kExit = SaveList::Settings;
constexpr SaveList kOption = SaveList::Options;

// Every setting, each save's in the order it writes them: first SaveSettings'
// list, then SaveOptionSettings'. LoadSettings reads them in the same order,
// so "Started Guide" is read first and then overruled by "Show Started Guide"
// (one member, written by both saves).
constexpr Setting kSettings[] = {
    TextSetting("Device Type", kExit, &App::m_deviceType),
    TextSetting("Brand", kExit, &App::m_brand),
    TextSetting("Model", kExit, &App::m_model),
    TextSetting("Configuration Type", kExit, &App::m_configurationType),
    NumberSetting("Original", kExit, &App::m_original, 0, 0, 1),
    // Empty: m_defaultOutputDir.
    TextSetting("Default Directory", kExit, &App::m_defaultDirectory, nullptr, &App::m_savedDefaultDirectory),
    NumberSetting("Started Guide", kExit, &App::m_showStartedGuide, 1, 0, 1),
    LanguagePathSetting("Language Path", kExit, &App::m_languageFile),
    // -1 before a language was chosen, else an entry of the Language menu.
    NumberSetting("Selected language", kExit, &App::m_selectedLanguage, -1, -1, App::kMaxLanguages - 1),
    // The split fields: 1 to their largest; a larger number is the largest.
    NumberTextSetting("Split Size", kExit, &App::m_splitSize, 200, App::kMaxSplitMb),
    NumberTextSetting("Split Time", kExit, &App::m_splitTime, 10, App::kMaxSplitMinutes),
    NumberSetting("HD Original Flag", kExit, &App::m_hdOriginalFlag, 0, 0, 1),
    NumberSetting("Added Max Files", kExit, &App::m_addedMaxFiles, 100, 1, App::kMaxQueueRows),
    // At least one worker, at most one per queue row.
    NumberSetting("Max Process Num", kExit, &App::m_maxProcessNum, 10, 1, App::kMaxQueueRows),

    NumberSetting("Check Update", kOption, &App::m_checkUpdate, 1, 0, 1, &App::m_savedCheckUpdate),
    NumberSetting("Prompt Converting", kOption, &App::m_promptConverting, 1, 0, 1, &App::m_savedPromptConverting),
    NumberSetting("Show Notification", kOption, &App::m_showNotification, 1, 0, 1, &App::m_savedShowNotification),
    NumberSetting("Play Sound", kOption, &App::m_playSound, 1, 0, 1, &App::m_savedPlaySound),
    NumberSetting("Close Tovo", kOption, &App::m_closeWhenDone, 0, 0, 1, &App::m_savedCloseWhenDone),
    // 0 keep, 1 pad, 2 crop: the three buttons of the Conversion page.
    NumberSetting("Aspect Ratio", kOption, &App::m_aspectRatio, 2, 0, 2, &App::m_savedAspectRatio),
    // The seconds field and its spin bar: 0 to 60.
    NumberSetting("Option Time", kOption, &App::m_optionTime, 3, 0, App::kMaxOptionTime, &App::m_savedOptionTime),
    TextSetting("Sound Path", kOption, &App::m_soundPath, "Sounds/tovoCompleted.wav", &App::m_savedSoundPath),
    NumberSetting("Show Started Guide", kOption, &App::m_showStartedGuide, 1, 0, 1, &App::m_savedShowStartedGuide),
    // 0 normal, 1 idle: the two CPU buttons.
    NumberSetting("CPU State", kOption, &App::m_cpuState, 0, 0, 1, &App::m_savedCpuState),
    // Index of the tasks list "1", "2", "3".
    NumberSetting("Max Process Number", kOption, &App::m_maxProcessNumber, 2, 0, 2, &App::m_savedMaxProcessNumber),
    NumberSetting("Confirm remove items message", kOption, &App::m_confirmRemove, 1, 0, 1, &App::m_savedConfirmRemove),
    NumberSetting("Unsupported format warning", kOption, &App::m_unsupportedWarning, 1, 0, 1,
                  &App::m_savedUnsupportedWarning),
};

// Reads one setting into its member; nothing is written while reading.
void ReadSetting(const QSettings& s, const Setting& setting, CQuillexApp& app)
{
    const QVariant stored = s.value(QLatin1String(setting.name));
    switch (setting.kind) {
    case Kind::Text:
        app.*setting.text = stored.isValid()      ? stored.toString()
                            : setting.defaultText ? QString::fromLatin1(setting.defaultText)
                                                  : QString();
        break;
    case Kind::Number:
        app.*setting.number = CheckedStoredInt(stored, setting.lowest, setting.highest, setting.defaultNumber);
        break;
    case Kind::NumberText: {
        const QString fallback = QString::number(setting.defaultNumber);
        app.*setting.text =
            stored.isValid() ? CheckedStoredNumberText(stored.toString(), setting.highest, fallback) : fallback;
        break;
    }
    case Kind::LanguagePath:
        // With no language chosen yet this names the "Languages" folder
        // itself, and every lookup gives its English default.
        app.*setting.text = FolderPrefix(app.ProgramFolder()) + QStringLiteral("/Languages") +
                            (stored.isValid() ? stored.toString() : QString());
        break;
    }
}

void WriteSetting(QSettings& s, const Setting& setting, const CQuillexApp& app)
{
    const QLatin1String name(setting.name);
    switch (setting.kind) {
    case Kind::Number: s.setValue(name, app.*setting.number); break;
    case Kind::Text:
    case Kind::NumberText: {
        const QString& value = app.*setting.text;
        s.setValue(name, value.isNull() ? QStringLiteral("") : value);
        break;
    }
    case Kind::LanguagePath: {
        // From the last slash on; a path without one whole.
        const QString& path = app.*setting.text;
        const qsizetype slash = path.lastIndexOf(u'/');
        s.setValue(name, slash < 0 ? path : path.mid(slash));
        break;
    }
    }
}

void WriteList(SaveList list, const CQuillexApp& app)
{
    auto store = OpenProductKey();
    QSettings& s = *store;
    s.beginGroup(kSection);
    for (const Setting& setting : kSettings) {
        if (setting.list == list)
            WriteSetting(s, setting, app);
    }
    s.endGroup();
    s.sync();
}

}  // namespace

QString CQuillexApp::LanguageFolder() const
{
    return FolderPrefix(m_programDir) + QStringLiteral("/Languages/");
}

CQuillexApp::CQuillexApp(const QString& programDir) : m_programDir(programDir.isEmpty() ? ProgramDir() : programDir)
{
    m_selectedLanguage = -1;
    m_audioOnly = 0;
    m_userProfileSaved = 0;
    // The documents folder, not created when missing.
    m_defaultOutputDir =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Ravix Video Converter");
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
    m_languageFile = FolderPrefix(m_programDir) + QStringLiteral("/Languages/") + languageName + QStringLiteral(".ini");
    return m_languageFile;
}

void CQuillexApp::LoadSettings()
{
    {
        auto store = OpenProductKey();
        QSettings& s = *store;
        s.beginGroup(kSection);
        for (const Setting& setting : kSettings)
            ReadSetting(s, setting, *this);
        s.endGroup();
    }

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
    WriteList(SaveList::Settings, *this);
}

void CQuillexApp::SaveOptionSettings()
{
    WriteList(SaveList::Options, *this);
}

void CQuillexApp::SnapshotSettings()
{
    for (const Setting& setting : kSettings) {
        if (setting.savedNumber)
            this->*setting.savedNumber = this->*setting.number;
        if (setting.savedText)
            this->*setting.savedText = this->*setting.text;
    }
}

bool CQuillexApp::OptionSettingsChanged() const
{
    for (const Setting& setting : kSettings) {
        if (setting.savedNumber && this->*setting.number != this->*setting.savedNumber)
            return true;
        if (setting.savedText && this->*setting.text != this->*setting.savedText)
            return true;
    }
    return false;
}
