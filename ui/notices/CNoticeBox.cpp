// The question's layout in dialog units and its texts from the language file.
#include "ui/notices/CNoticeBox.h"

#include "ui/DialogCodes.h"
#include "core/CQuillexApp.h"
#include "core/LangString.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
// Fixed factors: 1.5 across and 1.625 down, rounded. For example, 227×75 gives 341×122.
QRect Du(int x, int y, int w, int h)
{
    return QRect(qRound(x * 1.5), qRound(y * 1.625), qRound(w * 1.5), qRound(h * 1.625));
}
}  // namespace

// CustomizeWindowHint keeps only the listed hints: a title, the system menu and the close box,
// with no minimise or maximise.
CNoticeBox::CNoticeBox(CQuillexApp* app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_app(app)
{
    setObjectName(QStringLiteral("CNoticeBox"));
    setWindowTitle(QStringLiteral("Ravix Video Converter"));
    setFixedSize(Du(0, 0, 227, 75).size());

    m_yesButton = new QPushButton(QStringLiteral("Yes"), this);
    m_yesButton->setObjectName(QStringLiteral("yesButton"));
    m_yesButton->setGeometry(Du(112, 54, 50, 14));
    // Enter answers Yes.
    m_yesButton->setDefault(true);
    m_noButton = new QPushButton(QStringLiteral("No"), this);
    m_noButton->setObjectName(QStringLiteral("noButton"));
    m_noButton->setGeometry(Du(167, 54, 50, 14));
    m_questionText = new QLabel(QStringLiteral("Static"), this);
    m_questionText->setObjectName(QStringLiteral("questionText"));
    // Grows the label 6 px above and 6 px below its dialog-unit rect, keeping it centred on the
    // same line.
    m_questionText->setGeometry(Du(46, 22, 170, 19).adjusted(0, -6, 0, 6));
    m_questionText->setTextFormat(Qt::PlainText);
    m_questionText->setWordWrap(true);
    m_icon = new QLabel(this);
    m_icon->setGeometry(Du(16, 16, 21, 20));

    connect(m_yesButton, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(m_noButton, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
}

int CNoticeBox::DoModal()
{
    // Every result other than IDOK, including the close box and Esc, becomes IDCANCEL.
    return exec() == IDOK ? IDOK : IDCANCEL;
}

void CNoticeBox::showEvent(QShowEvent* event)
{
    // The texts are loaded at each show, so they follow the language current at that moment rather
    // than at construction.
    const QString language = m_app ? m_app->GetLanguagePath() : QString();
    const QString section = QStringLiteral("PlayMesBox");
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_question =
        LoadLangString(section, QStringLiteral("IDC_STATIC_RESTARTNOTICE"),
                       QStringLiteral("Some videos are already converted. Do you want to re-convert them?"), language);
    m_questionText->setText(m_question);
    m_yesButton->setText(LoadLangString(section, QStringLiteral("IDC_NOTICE_OK"), QStringLiteral("Yes"), language));
    m_noButton->setText(LoadLangString(section, QStringLiteral("IDC_NOTICE_NO"), QStringLiteral("No"), language));
    // Called after the texts are set, so the box appears with them.
    QDialog::showEvent(event);
}
