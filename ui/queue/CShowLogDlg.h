#pragma once
#include <QDialog>
#include <QFont>

#include <cstdint>
#include <memory>

class QPlainTextEdit;
class QPushButton;

// "Conversion Log": shows the log file of one conversion, which the worker
// may still be writing. The caller sets m_logPath and runs the dialog; the
// file is read by a thread of the thread library ("LoadLogFile in
// ShowLogDialog"), so that a long log does not hold the window up. The text
// is shown as plain text, scrolled to its end.
//
// Closing (OK, Escape, the close box) stops the loader and waits for it
// before the dialog ends; once closed, nothing the loader read reaches it.
// The dialog may be run again with another path.
class CShowLogDlg : public QDialog {
    Q_OBJECT
public:
    explicit CShowLogDlg(QWidget* parent = nullptr);
    ~CShowLogDlg() override;

    QString m_logPath;  // the log file to show; set before the dialog is shown

    QPlainTextEdit* LogEdit() const { return m_logEdit; }
    QPushButton* OkButton() const { return m_okButton; }
    uint32_t LoaderThread() const { return m_loaderThread; }
    // True once the loader's text is in the edit box.
    bool IsLoaded() const { return m_loaded; }

    struct Shared;

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Texts, placement and the loader thread; false when the thread could
    // not be created or started (the window still opens, empty).
    bool OnInitDialog();
    void PlaceOnMainWindow();
    void ShowLogText(const QString& text, bool available);
    void StopLoader();

    QPlainTextEdit* m_logEdit = nullptr;  // 1142
    QPushButton* m_okButton = nullptr;    // 1
    QFont m_italicFont;                   // for "<Not Available>" only
    QFont m_textFont;
    uint32_t m_loaderThread = 0;
    bool m_loaded = false;
    std::shared_ptr<Shared> m_shared;

    friend unsigned int LoadLogFileThread(void* argument);
};

// The loader's routine; its argument is a heap copy of the shared state's
// owner, which the routine takes over.
unsigned int LoadLogFileThread(void* argument);
