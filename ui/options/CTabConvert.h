#pragma once
#include <QWidget>

class CQuillexApp;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// The Conversion page of the options dialog: the aspect ratio rule, when to
// convert, and how many conversions run at once.
class CTabConvert : public QWidget {
    Q_OBJECT
public:
    // `aspectEnabled` is 0 while rows convert, wait or are paused: the
    // aspect rule cannot change then.
    CTabConvert(CQuillexApp* app, int aspectEnabled, QWidget* parent = nullptr);

    void SetTexts();
    void WriteControls();
    void ReadControls();

    int m_aspectRatio = 0;       // 0 keep, 1 pad, 2 crop
    int m_cpuState = 0;          // 0 normal, 1 idle
    int m_maxProcessNumber = 0;  // index of the list: conversions at once - 1
    int m_aspectEnabled = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnTasksSelChange(int index);

private:
    QGroupBox* m_aspectGroup = nullptr;
    QLabel* m_aspectTitle = nullptr;
    QRadioButton* m_aspectRadio[3] = {};
    QButtonGroup* m_aspectButtons = nullptr;
    QGroupBox* m_cpuGroup = nullptr;
    QLabel* m_cpuNote = nullptr;
    QRadioButton* m_cpuRadio[2] = {};
    QButtonGroup* m_cpuButtons = nullptr;
    QGroupBox* m_tasksGroup = nullptr;
    QLabel* m_tasksNote = nullptr;
    QLabel* m_tasksLabel = nullptr;
    QComboBox* m_tasksList = nullptr;
};
