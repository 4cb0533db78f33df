#pragma once
#include <QDialog>
#include <QString>

class CQuillexApp;
class QCheckBox;
class QLabel;
class QPushButton;

// The program's own prompt: a warning icon, a message, one or two buttons and
// a "Don't ask me again" box that switches the matching setting off at once
// (with two buttons "Confirm remove items message", with one "Unsupported
// format warning"). The caption is the fixed "Ravix Video Converter    "
// (four trailing blanks), by which an open box of this kind is recognised.
class MyMessageBox : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;

    explicit MyMessageBox(CQuillexApp* app, QWidget* parent = nullptr);

    // `wholeText`: for a message that shows long names cut short, the
    // message with every name whole, shown in the tip of the message.
    void SetMessage(const QString& text, int twoButtons, const QString& wholeText = QString());
    // Shows the box modally: IDOK for the first button (also when it reads
    // "Exit"), IDCANCEL for the second, the single button and Esc.
    int DoModal();
    // Puts the texts on the controls again (the countdown does so every
    // second while the box is open).
    void ApplyTexts();

    QString m_text;
    QString m_wholeText;
    int m_twoButtons = 1;
    int m_quitMode = 0;

    QCheckBox* m_checkBox;
    QLabel* m_message;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QLabel* m_icon;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnCheckBoxClicked();
    QString Text(const char* key, const char* englishDefault) const;

    CQuillexApp* m_app;
};
