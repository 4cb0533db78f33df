// The language-file lookups of the current language and the prompt box.
#include "ui/profile/ProfilePrompt.h"

#include "ui/controls/WholeTextTip.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QAbstractButton>
#include <QLabel>

// Passes the application's language path, or an empty path when no application object exists yet,
// to the lookup together with the English default.
QString AppText(const char* section, const char* key, const QString& englishDefault)
{
    CQuillexApp* app = CQuillexApp::Instance();
    return LoadLangString(QLatin1String(section), QLatin1String(key), englishDefault,
                          app ? app->GetLanguagePath() : QString());
}

// The same lookup, with the key taken as a QString because it comes from data rather than from a
// literal.
QString AppText(const char* section, const QString& key, const QString& englishDefault)
{
    CQuillexApp* app = CQuillexApp::Instance();
    return LoadLangString(QLatin1String(section), key, englishDefault, app ? app->GetLanguagePath() : QString());
}

QMessageBox::StandardButton ProfilePrompt(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                          const QString& title, const QString& wholeText)
{
    // An empty title is replaced by the language file's common message title.
    QMessageBox box(
        QMessageBox::Warning,
        title.isEmpty() ? AppText("QuillexDialog", "IDS_MSG_TITLE", QStringLiteral("Ravix Video Converter")) : title,
        text, buttons, parent);
    box.setObjectName(QStringLiteral("ProfilePrompt"));
    // Names cut short in the message are whole in the tip of its text (the
    // message may carry break opportunities).
    if (!wholeText.isEmpty() && wholeText != QString(text).remove(QChar(0x200B)))
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setToolTip(WholeTextTip(wholeText));
    // button() returns null for a standard button that is not in `buttons`, so only the buttons
    // actually shown get their texts from the language file.
    if (QAbstractButton* b = box.button(QMessageBox::Ok))
        b->setText(AppText("ListCtrl", "IDS_OK", QStringLiteral("OK")));
    if (QAbstractButton* b = box.button(QMessageBox::Yes))
        b->setText(AppText("PlayMesBox", "IDC_NOTICE_OK", QStringLiteral("Yes")));
    if (QAbstractButton* b = box.button(QMessageBox::No))
        b->setText(AppText("PlayMesBox", "IDC_NOTICE_NO", QStringLiteral("No")));
    if (QAbstractButton* b = box.button(QMessageBox::Cancel))
        b->setText(AppText("ListCtrl", "IDS_CANCEL", QStringLiteral("Cancel")));
    // Whenever Yes is offered, it becomes the default, so Enter answers yes.
    if (buttons & QMessageBox::Yes)
        box.setDefaultButton(QMessageBox::Yes);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // No button was clicked, for example when the box is closed with Escape and has no escape
    // button; this is reported as Cancel.
    if (!clicked)
        return QMessageBox::Cancel;
    const QMessageBox::StandardButton pressed = box.standardButton(clicked);
    // A clicked button that is not a standard one maps to NoButton and is also reported as Cancel.
    return pressed == QMessageBox::NoButton ? QMessageBox::Cancel : pressed;
}
