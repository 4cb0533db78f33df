#pragma once
#include <QObject>

class CProfileView;
class CQuillexDlg;
class QWidget;

// The main window's one filter over the whole program's events: the client
// area's painting (through the profile view) and mouse (the logo's click and
// hand cursor), and the queue keys Up, Down and Delete before any control of
// the window sees them (the window's pre-translation). A text field that can
// be edited keeps its own keys.
class CMainWindowFilter : public QObject {
    Q_OBJECT
public:
    // Installs itself on the application; the window removes it before it
    // goes.
    CMainWindowFilter(CQuillexDlg* window, QWidget* client, CProfileView* view, QWidget* removeButton);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool IsQueueKeyTarget(QObject* watched) const;

    CQuillexDlg* m_window;
    QWidget* m_client;
    CProfileView* m_view;
    QWidget* m_removeButton;
};
