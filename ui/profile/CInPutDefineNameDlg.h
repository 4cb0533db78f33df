#pragma once
#include "core/ProfileSettings.h"

#include <QDialog>
#include <QString>
#include <array>

class CQuillexApp;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new user-defined profile and saves the profile
// under it through the profile library, which refuses a name that exists.
class CInPutDefineNameDlg : public QDialog {
    Q_OBJECT
public:
    // The eight choices in the order video codec, video bitrate, video size,
    // frame rate, audio codec, audio channels, sample rate, audio bitrate.
    using Choices = std::array<int, 8>;

    CInPutDefineNameDlg(CQuillexApp* app, QWidget* parent = nullptr);

    // Suggestions for the name field, made before the dialog opens.
    void SuggestNameFromModel(const QString& profileName);
    void SuggestNameFromBrand(const QString& profileName);

    const QString& GetCategory() const { return m_savedCategory; }
    const QString& GetBrand() const { return m_savedBrand; }
    const QString& GetName() const { return m_savedName; }

    ProfileSettings m_profile;  // the record to save; carries the name and choices after OK
    QString m_name;             // the text of the name field
    Choices m_choices{};

    // The most bytes a name may take in UTF-8 (a 30-byte buffer with its zero).
    static constexpr int kMaxNameBytes = 29;

    // Opening: the focus in the name field, the caret after its last
    // character and nothing selected.
    void setVisible(bool visible) override;

public slots:
    void accept() override;  // OnOK

private slots:
    void OnNameUpdate();

private:
    void FocusNameEnd();

    CQuillexApp* m_app;
    QLabel* m_prompt = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QString m_savedCategory;
    QString m_savedBrand;
    QString m_savedName;
};
