// The name field with its suggested name (from the model or the brand), kept
// within the longest name, and saving on OK without trailing blanks.
#include "ui/profile/CInPutDefineNameDlg.h"

#include "ui/controls/DlgUnitRect.h"
#include "ui/profile/ProfilePrompt.h"
#include "core/CProfileManager.h"
#include "core/CQuillexApp.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
const char* const kSection = "InPutDefineNameDlg";
}

CInPutDefineNameDlg::CInPutDefineNameDlg(CQuillexApp* app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("InPutDefineNameDlg"));
    setFixedSize(DlgUnitSize(258, 76));
    setWindowIcon(QApplication::windowIcon());
    m_prompt = new QLabel(this);
    // Two lines, so that a longer translation is not cut.
    m_prompt->setGeometry(DlgUnitRect(19, 6, 228, 21));
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("NameEdit"));
    m_nameEdit->setGeometry(DlgUnitRect(18, 28, 228, 14));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setGeometry(DlgUnitRect(142, 55, 50, 14));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setGeometry(DlgUnitRect(197, 55, 50, 14));
    connect(m_ok, &QPushButton::clicked, this, &CInPutDefineNameDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CInPutDefineNameDlg::reject);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &CInPutDefineNameDlg::OnNameUpdate);

    setWindowTitle(AppText(kSection, "IDD_TITLE", QStringLiteral("Save As")));
    m_prompt->setText(AppText(kSection, "IDS_USER_DEFINE_SAVEAS",
                              QStringLiteral("Please enter the name of new User Defined Profile:")));
    m_cancel->setText(AppText(kSection, "IDCANCEL", QStringLiteral("Cancel")));
    m_ok->setText(AppText(kSection, "IDOK", QStringLiteral("OK")));
}

void CInPutDefineNameDlg::SuggestNameFromModel(const QString& profileName)
{
    const QString text = AppText("Model", profileName, profileName);
    // "Wi-Fi Phone - HD" suggests "Wi-Fi Phone": only a dash between blanks
    // separates the name from its variant.
    const qsizetype cut = text.indexOf(QStringLiteral(" - "));
    m_name = cut < 0 ? text : text.left(cut);
    m_nameEdit->setText(m_name);
}

void CInPutDefineNameDlg::SuggestNameFromBrand(const QString& profileName)
{
    m_name = AppText("Brand", profileName, profileName);
    m_nameEdit->setText(m_name);
}

void CInPutDefineNameDlg::setVisible(bool visible)
{
    // A dialog that shows hands its focus field a Tab focus, and a line edit
    // that gets one selects its whole text: the caret is placed after that,
    // so that the first key typed adds to the suggestion.
    QDialog::setVisible(visible);
    if (visible)
        FocusNameEnd();
}

void CInPutDefineNameDlg::FocusNameEnd()
{
    m_nameEdit->setFocus();
    m_nameEdit->deselect();
    m_nameEdit->setCursorPosition(int(m_nameEdit->text().size()));
}

void CInPutDefineNameDlg::OnNameUpdate()
{
    const QString previous = m_name;
    m_name = m_nameEdit->text();
    if (m_name.toUtf8().size() > kMaxNameBytes) {
        m_name = previous;
        const QSignalBlocker block(m_nameEdit);
        m_nameEdit->setText(previous);
        m_nameEdit->setCursorPosition(int(previous.size()));
    }
}

void CInPutDefineNameDlg::accept()
{
    m_name = m_nameEdit->text();
    while (m_name.endsWith(u' '))
        m_name.chop(1);
    m_profile.name = m_name;
    if (m_name.isEmpty()) {
        ProfilePrompt(this, AppText(kSection, "IDS_MSG_NAME_NULL",
                                    QStringLiteral("The User Defined profile name can't be blank, please "
                                                   "enter a prfoile name again!")));
        FocusNameEnd();
        return;
    }
    ProfileParam* groups[8] = {&m_profile.videoCodec,      &m_profile.videoBitrate, &m_profile.videoSize,
                               &m_profile.frameRate,       &m_profile.audioCodec,   &m_profile.audioChannels,
                               &m_profile.audioSampleRate, &m_profile.audioBitrate};
    for (int i = 0; i < 8; ++i)
        groups[i]->selected = groups[i]->defaultIndex = m_choices[i];
    const int result = m_app->m_profileManager.SaveUserProfile(m_profile, 1);
    if (result == CProfileManager::kNameExists) {
        ProfilePrompt(this, AppText(kSection, "IDS_MSG_THE_SAMENAME",
                                    QStringLiteral("This name has already existed, please use another name.")));
        FocusNameEnd();
        return;
    }
    if (result != CProfileManager::kSaved) {
        // A profile that could not be written (full disk, unwritable folder)
        // is reported, and the name stays for another try.
        ProfilePrompt(this, AppText(kSection, "IDS_MSG_SAVE_FAIL", QStringLiteral("The profile could not be saved.")));
        FocusNameEnd();
        return;
    }
    m_savedCategory = QStringLiteral("IDS_USER_DEFINE");
    m_savedBrand = QLatin1String(CProfileManager::kUserDefineBrand);
    m_savedName = m_name;
    QDialog::accept();
}
