#pragma once
#include <QObject>
#include <QString>

#include "ui/queue/CJobPreparation.h"

class CQuillexApp;
class CQuillexDlg;
struct MainWindowControls;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

// The main window's split controls: the Split By check box, the Size and
// Time radios with their fields (sizes in MB, times in minutes, digits only)
// and labels, and the values they stand for. The fields are enabled as the
// choice allows while the service is idle, and none of them while it works.
class CSplitControls : public QObject {
    Q_OBJECT
public:
    // The controls are the window's; the fields' texts are the application's
    // until Setup reads the stored values.
    CSplitControls(CQuillexApp* app, CQuillexDlg* window, const MainWindowControls& controls);

    // The fields' lists and the stored values (set right when read by
    // `preparation`); a value the preparation refuses puts the focus in its
    // field.
    void Setup(CJobPreparation* preparation);
    // The window's start: the kind's radio, the fields' texts and the box.
    void ShowChoice();
    // The fields' texts and the check box as last read or written.
    void ShowValues();
    void LoadTexts();
    // Idle: the check box on and the rest as the choice allows; busy: all off.
    void EnableControls(bool idle);

    // The values as the user left them (read from the controls).
    SplitValues Read();
    // Puts checked values back.
    void Write(const SplitValues& split);
    // The values as last read or written, without reading the controls.
    SplitValues Values() const;
    bool SizeRadioChecked() const;
    bool TimeRadioChecked() const;

public slots:
    // The Split By check box; the Size and Time radios (1 by size, 2 by time).
    void OnSplitCommand();
    void OnSplitKindCommand(int kind);

private:
    // Only digits, at most `maxDigits` of them, are kept in a field.
    void OnSplitEditUpdate(QComboBox* combo, QString* text, int maxDigits);
    void ApplySplitChoice();

    CQuillexApp* m_app;
    CQuillexDlg* m_window;
    int m_splitEnabled = 0;
    int m_splitKind = 1;  // 1 by size, 2 by time
    QString m_splitSizeText, m_splitTimeText;
    QCheckBox* m_splitCheck;
    QRadioButton* m_splitSizeRadio;
    QRadioButton* m_splitTimeRadio;
    QComboBox* m_splitSizeCombo;
    QComboBox* m_splitTimeCombo;
    QLabel* m_splitMbLabel;
    QLabel* m_splitMinutesLabel;
};
