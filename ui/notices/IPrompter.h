#pragma once
#include <QString>

class QWidget;

// Everything the queue and the job preparation ask or tell the user goes
// through this small interface, so that tests can answer in the user's stead.
// CPrompter is the real one (the program's message boxes).
class IPrompter {
public:
    enum Icon { NoIcon, Exclamation };

    virtual ~IPrompter() = default;
    // A standard message box with one OK button; texts shown as plain text.
    virtual void ShowMessage(QWidget* owner, const QString& title, const QString& text, Icon icon) = 0;
    // The program's prompt box (MyMessageBox) with its "Don't ask me again"
    // box; IDOK or IDCANCEL.
    virtual int ShowPrompt(QWidget* owner, const QString& text, bool twoButtons) = 0;
    // The re-convert question (CNoticeBox); IDOK for Yes, else IDCANCEL.
    virtual int ShowNotice(QWidget* owner) = 0;
};
