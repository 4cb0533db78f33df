#pragma once
#include <QDialog>
#include <QRect>
#include <QString>

class CQuillexApp;
class QLabel;
class QPushButton;

// The About box: the product's name, its version and a header picture across
// the top edge. Run modally; its result is not used.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // `exeDir` is the main window's program folder (the header file lives there).
    CAboutDlg(CQuillexApp* app, const QString& exeDir, QWidget* parent = nullptr);

    QRect HeaderRect() const { return m_headerRect; }
    int HeaderLanguage() const { return m_headerLanguage; }
    // True when the last background paint drew a header picture.
    bool HeaderDrawn() const { return m_headerDrawn; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void OnInitDialog();
    // Paints the header picture; true when one was drawn.
    bool OnEraseBkgnd(QPainter& painter);

    CQuillexApp* m_app;
    QString m_exeDir;
    QRect m_headerRect;         // where the header picture is drawn
    int m_headerLanguage = -1;  // the language index read by the last paint
    QString m_version;
    bool m_headerDrawn = false;
    QLabel* m_productName = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_versionText = nullptr;
    QLabel* m_notice = nullptr;
    QPushButton* m_okButton = nullptr;
};
