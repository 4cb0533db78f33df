#pragma once
#include <QObject>
#include <QString>

#include "common/ConvertJob.h"

class CJobSubmission;
class CQuillexApp;
class CQuillexDlg;
class IPrompter;

// The main window's conversion commands: Start (the profile and split values
// written into the rows, Start's checks, the output names and the command,
// through the window's job preparation and a CJobSubmission), Pause all and
// Stop all. It remembers what the last Start converted with (options, format,
// split, aspect, brand and model), so that a Start with nothing changed does
// not convert completed rows again. The window owns it and connects its
// buttons to it; it works on the window's queue, split controls and
// enabling.
class CConversionCommands : public QObject {
    Q_OBJECT
public:
    explicit CConversionCommands(CQuillexDlg& dlg);

    void SetPrompter(IPrompter* prompter);  // null: the real message boxes

    void OnStartConversion();
    void OnPauseAll();
    void OnStopAll();
    // 1 when nothing that shapes the output changed since the last Start
    // (and whether the split value blocks a Start, m_startBlocked).
    int CheckSettingsUnchanged();

private:
    CQuillexDlg& m_dlg;
    CQuillexApp* m_app;
    CJobSubmission* m_submission;

    // What the last Start converted with, and the outcome of the last check.
    AudioOptions m_audioOptions, m_lastAudioOptions;
    VideoOptions m_videoOptions, m_lastVideoOptions;
    QString m_lastSplitTimeText, m_lastSplitSizeText;
    int m_lastSplitEnabled = 0, m_lastSplitKind = 0;
    QString m_lastFormat;
    ConvertJob m_jobTemplate;
    int m_startBlocked = 0;
    int m_settingsUnchanged = 0;
    int m_aspectAtStart = 0;
    QString m_lastBrand, m_lastModel;
};
