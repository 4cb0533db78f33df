#pragma once
#include <QDialog>
#include <QString>

class CConvertService;
class COptionsFileChooser;
class CQuillexApp;
class CSoundPlayer;
class CTabCompletion;
class CTabConvert;
class CTabGeneral;
class IDesktopOpener;
class QPushButton;
class QTabWidget;

// The options dialog: three pages (General, Conversion, Completion) that
// edit copies of the option settings and the output folder. OK copies them
// into the application object, hands the running limit to the conversion
// service at once and stores the settings when anything changed; Cancel
// drops every change.
class COptionsDlg : public QDialog {
    Q_OBJECT
public:
    // `outputFolder` is the main window's current output folder; `service`
    // may be null (the options that depend on it then stay enabled).
    COptionsDlg(CQuillexApp* app, CConvertService* service, const QString& outputFolder, QWidget* parent = nullptr);

    CTabGeneral* General() const { return m_general; }
    CTabConvert* Convert() const { return m_convert; }
    CTabCompletion* Completion() const { return m_completion; }
    QTabWidget* Tabs() const { return m_tabs; }

    void SetFileChooser(COptionsFileChooser* chooser);
    void SetSoundPlayer(CSoundPlayer* player);
    // What opens the output folder (not owned); null: the desktop itself.
    void SetDesktopOpener(IDesktopOpener* opener);

signals:
    // OK applied the options; the main window takes the output folder and
    // the guide's start-up box from the application object.
    void OptionsApplied(const QString& outputFolder);

public slots:
    void accept() override;  // OnOptionsOK

private slots:
    void OnResetDefaults();

protected:
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetTexts();
    void ApplyOptions();

    CQuillexApp* m_app;
    CConvertService* m_service;
    QTabWidget* m_tabs = nullptr;
    CTabGeneral* m_general = nullptr;
    CTabConvert* m_convert = nullptr;
    CTabCompletion* m_completion = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_reset = nullptr;
};
