#pragma once
#include "CProfileManager.h"
#include "ProfileSettings.h"

#include <QString>
#include <QStringList>

// The window program's application object: every user setting, the language
// file path, the per-user data folder, the default output folder, the profile
// library and the current output profile. One object lives for the whole
// process; windows reach it through Instance() and read and write its members
// directly.
//
// The settings are stored per user in the settings store (see RegValues.h),
// section "Tovo", one value per setting. LoadSettings reads them once at
// start-up; SaveSettings and SaveOptionSettings write them back at exit, the
// options also when the options dialog is confirmed with a change. The option
// settings have saved copies (m_saved...), which tell whether anything changed
// since the last save. One table in the source (kSettings) names each stored
// setting once: its value name, member, saved copy, default and the values
// the program itself stores; loading, both saves, the snapshot and the change
// test all read it. A number read outside its values takes its default.
class CQuillexApp {
public:
    // `programDir` is the folder "beside the program" (data/ lives there);
    // empty means the running program's folder.
    explicit CQuillexApp(const QString& programDir = QString());
    virtual ~CQuillexApp();
    CQuillexApp(const CQuillexApp&) = delete;
    CQuillexApp& operator=(const CQuillexApp&) = delete;

    // The application object of the process (the latest one built), or null.
    static CQuillexApp* Instance();

    const QString& ProgramFolder() const { return m_programDir; }
    // The folder of the language files, ending in "/".
    QString LanguageFolder() const;

    // Language file (see LangString.h for the lookup).
    QString GetLanguagePath() const { return m_languageFile; }
    void SetLanguagePath(const QString& path) { m_languageFile = path; }
    // Makes "<program folder>/Languages/<name>.ini" current and returns it.
    QString SetLanguageFile(const QString& languageName);
    int GetSelectedLanguage() const { return m_selectedLanguage; }
    void SetSelectedLanguage(int index) { m_selectedLanguage = index; }

    // Reads every setting, then the language file path and the current
    // profile (the profile library must have been initialised), then
    // snapshots the option settings.
    void LoadSettings();
    void SaveSettings();
    void SaveOptionSettings();
    // Copies each option setting into its saved copy.
    void SnapshotSettings();
    // True when any option setting differs from its saved copy.
    bool OptionSettingsChanged() const;

    // Largest queue the row arrays hold: the largest "Added Max Files" and
    // "Max Process Num" that are read as stored.
    static constexpr int kMaxQueueRows = 200;
    // Largest split size (MB) and split time (minutes) the split fields take.
    static constexpr int kMaxSplitMb = 9999;
    static constexpr int kMaxSplitMinutes = 999;
    // Most seconds the completion notice stays ("Option Time").
    static constexpr int kMaxOptionTime = 60;
    // Most entries of the Language menu ("Selected language" is an index into it).
    static constexpr int kMaxLanguages = 40;

    // --- settings (value name in the store) ---
    QString m_deviceType;          // "Device Type"
    QString m_brand;               // "Brand"
    QString m_model;               // "Model"
    QString m_configurationType;   // "Configuration Type"
    QString m_defaultDirectory;    // "Default Directory"; empty: m_defaultOutputDir
    int m_original = 0;            // "Original"
    int m_checkUpdate = 0;         // "Check Update"
    int m_promptConverting = 0;    // "Prompt Converting"
    int m_showNotification = 0;    // "Show Notification"
    int m_playSound = 0;           // "Play Sound"
    int m_closeWhenDone = 0;       // "Close Tovo"
    int m_aspectRatio = 0;         // "Aspect Ratio": 0 keep, 1 pad, 2 crop
    int m_optionTime = 0;          // "Option Time": seconds the completion notice stays
    QString m_soundPath;           // "Sound Path"
    int m_showStartedGuide = 0;    // "Show Started Guide" (also "Started Guide")
    QString m_splitSize;           // "Split Size", MB as typed
    QString m_splitTime;           // "Split Time", minutes as typed
    int m_cpuState = 0;            // "CPU State"
    int m_maxProcessNumber = 0;    // "Max Process Number": running limit - 1
    int m_confirmRemove = 0;       // "Confirm remove items message"
    int m_unsupportedWarning = 0;  // "Unsupported format warning"
    int m_maxProcessNum = 0;       // "Max Process Num": most live workers
    int m_hdOriginalFlag = 0;      // "HD Original Flag"
    int m_addedMaxFiles = 0;       // "Added Max Files": most rows in the queue
    int m_selectedLanguage = 0;    // "Selected language": language menu index, -1 none

    // --- saved copies of the option settings ---
    QString m_savedDefaultDirectory;
    int m_savedCheckUpdate = 0;
    int m_savedPromptConverting = 0;
    int m_savedShowNotification = 0;
    int m_savedPlaySound = 0;
    int m_savedCloseWhenDone = 0;
    int m_savedAspectRatio = 0;
    int m_savedOptionTime = 0;
    QString m_savedSoundPath;
    int m_savedShowStartedGuide = 0;
    int m_savedCpuState = 0;
    int m_savedMaxProcessNumber = 0;
    int m_savedConfirmRemove = 0;
    int m_savedUnsupportedWarning = 0;

    // --- the other members ---
    QString m_languageFile;            // full path of the current language file
    ProfileSettings m_currentProfile;  // the chosen output profile
    CProfileManager m_profileManager;  // the profile library
    QString m_defaultOutputDir;        // documents folder + "/Ravix Video Converter"
    QStringList m_outputDirHistory;    // output-folder history of the main window
    int m_audioOnly = 0;               // the chosen category is the audio-only one
    int m_userProfileSaved = 0;        // a user-defined profile was saved since the chooser cleared it
    QString m_soundFolder;             // folder of the sound file last chosen (not stored)
    QString m_appDataDir;              // the per-user application-data folder

private:
    QString m_programDir;
};
