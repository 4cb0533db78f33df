// Each question or message opens its own modal box on the owner window.
#include "ui/notices/CPrompter.h"

#include "ui/notices/CNoticeBox.h"
#include "ui/language/LangFormat.h"
#include "ui/controls/WholeTextTip.h"
#include "ui/notices/MyMessageBox.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

void CPrompter::ShowMessage(QWidget* owner, const QString& title, const QString& text, Icon icon,
                            const QString& wholeText)
{
    QMessageBox box(icon == Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon, title,
                    WithBreakOpportunities(text), QMessageBox::Ok, owner);
    // File names and server texts are never taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(LoadLangString(QStringLiteral("ListCtrl"), QStringLiteral("IDS_OK"),
                                                        QStringLiteral("OK"),
                                                        m_app ? m_app->GetLanguagePath() : QString()));
    // Names cut short in the message are whole in the tip of its text.
    if (!wholeText.isEmpty() && wholeText != text)
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setToolTip(WholeTextTip(wholeText));
    box.exec();
}

int CPrompter::ShowPrompt(QWidget* owner, const QString& text, bool twoButtons, const QString& wholeText)
{
    MyMessageBox box(m_app, owner);
    box.SetMessage(text, twoButtons ? 1 : 0, wholeText);
    return box.DoModal();
}

int CPrompter::ShowNotice(QWidget* owner)
{
    CNoticeBox box(m_app, owner);
    return box.DoModal();
}
