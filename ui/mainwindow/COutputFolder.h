#pragma once
#include <QObject>
#include <QString>

#include <memory>

class COutputDirHistory;
class IPrompter;
class CQuillexApp;
class CQuillexDlg;
class QComboBox;

// The main window's output folder: the folder the conversions write to, the
// combo box that shows it with the folders used before (their history is
// COutputDirHistory's), Browse... and Open.
class COutputFolder : public QObject {
    Q_OBJECT
public:
    COutputFolder(CQuillexApp* app, CQuillexDlg* window, QComboBox* combo);
    ~COutputFolder() override;

    // Where the message of an Open that found no program goes; null: the
    // real message boxes.
    void SetPrompter(IPrompter* prompter);
    // Tells the user that no program opens the folder (Open, and the link of
    // the completion notice).
    void TellNoFolderProgram();

    // The history in the combo box; a choice in it is the history's first,
    // then the window takes the folder it settled on.
    void CreateOutputDirHistory();
    // `dir` becomes the folder used and shown, from its beginning.
    void SetOutputDirectory(const QString& dir);
    // The combo's entries in the current language.
    void FillOutputDirCombo();
    void HidePopup();

    QString OutputDir() const { return m_outputDir; }
    COutputDirHistory* History() const { return m_dirHistory; }

public slots:
    void OnOpenOutputFolder();
    void OnBrowseOutputDir();
    void OnOutputDirSelChange();

private:
    CQuillexApp* m_app;
    CQuillexDlg* m_window;
    QComboBox* m_outputDirCombo;  // CTTComboBox once it can be built
    COutputDirHistory* m_dirHistory = nullptr;
    QString m_outputDir;
    std::unique_ptr<IPrompter> m_realPrompter;
    IPrompter* m_prompter;
};
