// The box's layout in dialog units, its texts from the language file, and
// the check box that switches its setting off.
#include "ui/notices/MyMessageBox.h"

#include "ui/DialogCodes.h"
#include "ui/language/LangFormat.h"
#include "ui/controls/ButtonPlacement.h"
#include "ui/controls/WholeTextTip.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

const QString MyMessageBox::kCaption = QStringLiteral("Ravix Video Converter    ");

namespace {
// Dialog units to pixels.
QRect Du(int x, int y, int w, int h)
{
    // Same factors as elsewhere: 240×70 gives 360×114.
    return QRect(qRound(x * 1.5), qRound(y * 1.625), qRound(w * 1.5), qRound(h * 1.625));
}
}  // namespace

// No close-button hint is given, so the box ends through its buttons or Esc.
MyMessageBox::MyMessageBox(CQuillexApp* app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_app(app)
{
    setObjectName(QStringLiteral("MyMessageBox"));
    setWindowTitle(kCaption);
    setFixedSize(Du(0, 0, 240, 70).size());

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setGeometry(Du(115, 49, 55, 14));
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setGeometry(Du(173, 49, 53, 14));
    m_checkBox = new QCheckBox(QStringLiteral("Don't ask me again"), this);
    m_checkBox->setObjectName(QStringLiteral("dontAskCheck"));
    // The check box reaches 40 px further right than its dialog-unit rect so that longer
    // translations fit.
    m_checkBox->setGeometry(Du(8, 50, 79, 12).adjusted(0, -2, 40, 2));
    m_message = new QLabel(QStringLiteral("Static"), this);
    m_message->setObjectName(QStringLiteral("messageText"));
    m_message->setGeometry(Du(38, 18, 187, 22).adjusted(0, -6, 0, 6));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("messageIcon"));
    m_icon->setGeometry(Du(7, 11, 21, 20));

    connect(m_okButton, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    // clicked fires only on the user's click, not on setChecked, so only the user toggles the
    // setting.
    connect(m_checkBox, &QCheckBox::clicked, this, &MyMessageBox::OnCheckBoxClicked);
}

// Only stores the values; the controls are filled by ApplyTexts when the box is shown.
void MyMessageBox::SetMessage(const QString& text, int twoButtons, const QString& wholeText)
{
    m_text = text;
    m_twoButtons = twoButtons;
    m_wholeText = wholeText;
}

int MyMessageBox::DoModal()
{
    const int result = exec();
    return result == IDOK ? IDOK : IDCANCEL;
}

QString MyMessageBox::Text(const char* key, const char* englishDefault) const
{
    return LoadLangString(QStringLiteral("ListCtrl"), QString::fromLatin1(key), QString::fromLatin1(englishDefault),
                          m_app ? m_app->GetLanguagePath() : QString());
}

void MyMessageBox::ApplyTexts()
{
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_message->setText(WithBreakOpportunities(m_text));
    m_message->setToolTip(m_wholeText.isEmpty() || m_wholeText == m_text ? QString() : WholeTextTip(m_wholeText));
    m_checkBox->setText(Text("IDS_CHECK_BOX", "Don't ask me again"));
    // Exactly 1 means two buttons; any other value gives the single relabelled button.
    // OnCheckBoxClicked uses the same test to pick its setting.
    if (m_twoButtons == 1) {
        m_okButton->show();
        m_okButton->setText(Text("IDS_OK", "OK"));
        m_cancelButton->setText(Text("IDS_CANCEL", "Cancel"));
        m_okButton->setDefault(true);
    } else {
        // One button: the second one, relabelled; Enter presses it.
        m_okButton->hide();
        // The single button is the second one, so pressing it makes DoModal return IDCANCEL.
        m_cancelButton->setText(Text("IDS_OK", "OK"));
        m_cancelButton->setDefault(true);
    }
    // Placed after the button branch so that "Exit" replaces the OK text set above.
    if (m_quitMode == 1) {
        m_checkBox->hide();
        m_okButton->setText(Text("IDS_OK_QUIT", "Exit"));
    } else {
        m_checkBox->show();
    }
    // A message that needs more lines (several file names) makes the box
    // taller; the check box and the buttons stay below it.
    const QRect label = Du(38, 18, 187, 22).adjusted(0, -6, 0, 6);
    // The label's wrapped height at its fixed width, minus its laid-out height. Example: the label
    // is 281 px wide and 48 px high; a message needing 80 px gives extra 32. The box then grows
    // from 114 to 146 px, and the check box and buttons move down 32.
    const int extra = std::max(0, m_message->heightForWidth(label.width()) - label.height());
    m_message->setGeometry(label.adjusted(0, 0, 0, extra));
    setFixedSize(Du(0, 0, 240, 70).size() + QSize(0, extra));
    m_checkBox->setGeometry(Du(8, 50, 79, 12).adjusted(0, -2, 40, 2).translated(0, extra));
    // A longer translation widens its button to the left; the right edges stay.
    PlaceButtonPairForText(m_okButton, Du(115, 49, 55, 14).translated(0, extra), m_cancelButton,
                           Du(173, 49, 53, 14).translated(0, extra));
}

void MyMessageBox::showEvent(QShowEvent* event)
{
    // Runs at each show, so texts given by SetMessage after construction are used.
    ApplyTexts();
    QDialog::showEvent(event);
}

void MyMessageBox::OnCheckBoxClicked()
{
    // Without an application, no setting is changed.
    if (!m_app)
        return;
    // Toggles rather than sets: checking turns 1 into 0, and unchecking again turns it back to 1.
    // Any nonzero value counts as on.
    if (m_twoButtons == 1)
        m_app->m_confirmRemove = m_app->m_confirmRemove ? 0 : 1;
    else
        m_app->m_unsupportedWarning = m_app->m_unsupportedWarning ? 0 : 1;
}
