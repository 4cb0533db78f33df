#pragma once
#include <QWidget>

class CQuillexApp;
class QCheckBox;
class QGroupBox;

// The General page of the options dialog: what the program does on its own
// (update check, prompts, the getting-started guide).
class CTabGeneral : public QWidget {
    Q_OBJECT
public:
    CTabGeneral(CQuillexApp* app, QWidget* parent = nullptr);

    void SetTexts();
    // Members to controls and back.
    void WriteControls();
    void ReadControls();

    int m_checkUpdate = 0;
    int m_promptConverting = 0;
    int m_showStartedGuide = 0;
    int m_confirmRemove = 0;
    int m_unsupportedWarning = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* m_group = nullptr;
    QCheckBox* m_checkUpdateBox = nullptr;
    QCheckBox* m_promptConvertingBox = nullptr;
    QCheckBox* m_showStartedGuideBox = nullptr;
    QCheckBox* m_confirmRemoveBox = nullptr;
    QCheckBox* m_unsupportedWarningBox = nullptr;
};
