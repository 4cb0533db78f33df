#pragma once
#include <QDialog>
#include <QString>

class CQuillexApp;
class QLabel;
class QPushButton;

// The re-convert question: "Some videos are already converted. Do you want to
// re-convert them?" with Yes and No.
class CNoticeBox : public QDialog {
    Q_OBJECT
public:
    explicit CNoticeBox(CQuillexApp* app, QWidget* parent = nullptr);
    // IDOK for Yes; IDCANCEL for No, the close box and Esc.
    int DoModal();

    QString m_question;
    QPushButton* m_yesButton;
    QPushButton* m_noButton;
    QLabel* m_questionText;
    QLabel* m_icon;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CQuillexApp* m_app;
};
