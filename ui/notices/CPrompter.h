/*
 * Declares the real IPrompter, which opens each question or message as a modal box on the given
 * owner. It passes the app pointer it keeps to every box for its language texts.
 */
#pragma once
#include "ui/notices/IPrompter.h"

class CQuillexApp;

// The real prompter: a QMessageBox, MyMessageBox and CNoticeBox, each modal.
class CPrompter : public IPrompter {
public:
    explicit CPrompter(CQuillexApp* app) : m_app(app) {}
    void ShowMessage(QWidget* owner, const QString& title, const QString& text, Icon icon,
                     const QString& wholeText = QString()) override;
    int ShowPrompt(QWidget* owner, const QString& text, bool twoButtons, const QString& wholeText = QString()) override;
    int ShowNotice(QWidget* owner) override;

private:
    CQuillexApp* m_app;
};
