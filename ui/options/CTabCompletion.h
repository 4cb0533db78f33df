#pragma once
#include <QString>
#include <QWidget>

#include "core/CQuillexApp.h"

class CBuddySpinBox;
class COptionsFileChooser;
class CSoundPlayer;
class IDesktopOpener;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Completion page of the options dialog: the output folder, the
// completion notice and its seconds, the completion sound, and closing the
// program when every conversion is done.
class CTabCompletion : public QWidget {
    Q_OBJECT
public:
    // `outputFolder` is the main window's current output folder;
    // `folderEnabled` is 0 while rows convert, wait or are paused.
    CTabCompletion(CQuillexApp* app, const QString& outputFolder, int folderEnabled, QWidget* parent = nullptr);

    void SetTexts();
    void WriteControls();
    void ReadControls();
    // Factory values into the members and the controls.
    void ResetDefaults();

    // The full sound path of m_soundText: a bare file name lies in the folder
    // of the sound shown when the page opened.
    QString GetSoundPath() const;
    // A relative sound path is taken from the program folder.
    static QString AbsoluteSoundPath(const QString& programFolder, const QString& soundPath);

    void SetFileChooser(COptionsFileChooser* chooser) { m_chooser = chooser; }
    void SetSoundPlayer(CSoundPlayer* player) { m_player = player; }
    // What opens the output folder (not owned); null: the desktop itself.
    void SetDesktopOpener(IDesktopOpener* opener);

    // Hides the seconds hint, or moves it along with the dialog.
    void PlaceHint();
    QLabel* Hint() const { return m_hint; }

    int m_showNotification = 0;
    QString m_secondsText;
    int m_seconds = 0;
    int m_playSound = 0;
    int m_closeWhenDone = 0;
    QString m_soundText;
    QString m_folder;
    int m_folderEnabled = 1;

    static constexpr int kMaxSeconds = CQuillexApp::kMaxOptionTime;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void OnShowNotificationClicked();
    void OnPlaySoundClicked();
    void OnCloseWhenDoneClicked();
    void OnSecondsChange();
    // One step of the seconds' arrows (+1 up, -1 down).
    void OnVScroll(int step);
    void OnFolderSelChange(int item);
    void OnBrowseFolder();
    void OnOpenFolder();
    void OnBrowseSound();
    void OnPlay();

private:
    void FillFolderCombo();
    void ShowHint();
    void ClearHistory();
    void EnableControls();

    CQuillexApp* m_app;
    COptionsFileChooser* m_chooser;
    CSoundPlayer* m_player;
    IDesktopOpener* m_opener;
    QGroupBox* m_group = nullptr;
    QLabel* m_folderLabel = nullptr;
    QComboBox* m_folderCombo = nullptr;
    QPushButton* m_browseFolder = nullptr;
    QPushButton* m_openFolder = nullptr;
    QCheckBox* m_showNotificationBox = nullptr;
    QLineEdit* m_secondsEdit = nullptr;
    CBuddySpinBox* m_spin = nullptr;  // the seconds' arrows around m_secondsEdit
    QLabel* m_secondsFollow = nullptr;
    QCheckBox* m_playSoundBox = nullptr;
    QLabel* m_playSoundFollow = nullptr;
    QLineEdit* m_soundEdit = nullptr;
    QPushButton* m_browseSound = nullptr;
    QPushButton* m_play = nullptr;
    QCheckBox* m_closeWhenDoneBox = nullptr;
    QLabel* m_hint = nullptr;
    bool m_writing = false;
};
