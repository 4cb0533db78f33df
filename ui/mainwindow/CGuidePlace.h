#pragma once
#include <QObject>
#include <QStringList>

class CQuillexApp;
class CQuillexDlg;
class CStartedGuideDlg;
class QPushButton;
class QRect;
class QWidget;

// The queue's rectangle of the main window: the getting-started guide lies
// over it while "Show Started Guide" was on when the window was built and no
// files were added yet; otherwise the queue list shows there. Files dropped
// on the guide go to the list as if dropped on it.
class CGuidePlace : public QObject {
    Q_OBJECT
public:
    explicit CGuidePlace(CQuillexApp* app, CQuillexDlg* window);

    // The guide, a child of `client` in the list's rectangle.
    void CreateGuide(QWidget* client, const QRect& listRect, QPushButton* chooseProfileButton);
    // The guide or the window's queue list, whichever is due.
    void ShowGuideOrList();
    // Files were added: the list takes the guide's place for good.
    void ShowQueueList();
    CStartedGuideDlg* Guide() const { return m_guide; }

private:
    void OnGuideFilesDropped(const QStringList& paths);

    CQuillexApp* m_app;
    CQuillexDlg* m_window;
    int m_showGuide = 0;                  // "Show Started Guide" when the window was built
    CStartedGuideDlg* m_guide = nullptr;  // child of the client area
};
