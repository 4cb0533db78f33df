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
    // `wholeText`: for a message that shows long paths or file names cut
    // short, the message with every name whole; the tip of the box's text
    // shows it.
    virtual void ShowMessage(QWidget* owner, const QString& title, const QString& text, Icon icon,
                             const QString& wholeText = QString()) = 0;
    // The program's prompt box (MyMessageBox) with its "Don't ask me again"
    // box; IDOK or IDCANCEL. `wholeText` as above.
    virtual int ShowPrompt(QWidget* owner, const QString& text, bool twoButtons,
                           const QString& wholeText = QString()) = 0;
    // The re-convert question (CNoticeBox); IDOK for Yes, else IDCANCEL.
    virtual int ShowNotice(QWidget* owner) = 0;
};
