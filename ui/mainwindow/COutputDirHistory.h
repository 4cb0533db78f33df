#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class CQuillexApp;
class IFileChooser;
class IPrompter;
class QComboBox;

// The output-folder history of the main window: the folders used before,
// newest first, in the application's m_outputDirHistory, followed by the two
// command entries "IDS_BROWSE" and "IDS_CLEAR"; the combo box that offers
// them; and the file "histroy.dat" (one folder per line, UTF-8, CR LF) that
// keeps them between runs. The folder shown in the combo is always the folder
// used (m_outputDir).
class COutputDirHistory : public QObject {
    Q_OBJECT
public:
    static const QString kBrowse;
    static const QString kClear;

    COutputDirHistory(CQuillexApp* app, QComboBox* combo, QObject* parent = nullptr);
    ~COutputDirHistory() override;

    void SetFolderChooser(IFileChooser* chooser);  // null: the real folder browser
    void SetPrompter(IPrompter* prompter);         // null: the real message boxes

    // <app data>/Ravix Video Converter/History/histroy.dat
    QString HistoryFilePath() const;

    int LoadOutputDirHistory(QStringList& history, const QString& first);
    int SaveOutputDirHistory(const QStringList& history);
    int ClearOutputDirHistory();
    void FillOutputDirCombo();
    void SetOutputDirectory(const QString& dir);
    void OnOutputDirSelChange(int index);
    void OnBrowseOutputDir();
    QString GetOutputDirectory() const { return m_outputDir; }

    QString m_outputDir;
    int m_historyIndex = -1;

signals:
    void UpdateMoveButtons(int allow);
    void FocusQueueList();

private:
    CQuillexApp* m_app;
    QComboBox* m_combo;
    std::unique_ptr<IFileChooser> m_realChooser;
    IFileChooser* m_chooser;
    std::unique_ptr<IPrompter> m_realPrompter;
    IPrompter* m_prompter;

    // A folder in which even the shortest output name is too long for a
    // worker is refused with a message naming it and the limit.
    bool AcceptOutputFolder(const QString& folder);
};
