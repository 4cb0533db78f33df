#pragma once
#include <QDialog>

#include "engine/MediaInfo.h"

class TranscoderRegistry;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Details": the media information of one queue item's source and, once the
// item has completed, of its output, with the source's duration and the time
// the conversion took. It reads both files through the media-information
// engine of the transcoder registry (the conversion service's) when it opens,
// and changes nothing; without a registry every value stays empty.
//
// The caller sets the source path, output path and job status, then calls
// SetConvertTime, then runs the dialog.
class CFilePropertyDlg : public QDialog {
    Q_OBJECT
public:
    CFilePropertyDlg(TranscoderRegistry* transcoders, QWidget* parent = nullptr);

    QString m_sourcePath;
    QString m_outputPath;
    int m_jobStatus = 0;  // JobStatus; Completed (2) shows the output side

    // Stores the localized form of "hh:mm:ss" when the item has completed,
    // "N/A" otherwise.
    void SetConvertTime(const QString& hhmmss);
    QString ConvertTime() const { return m_convertTime; }

    // "01:05:09" gives "1 h5 m9 s" (with the language's unit texts); "N/A"
    // stays "N/A".
    static QString LocalizeDuration(const QString& hhmmss);

    // The value shown by a control (by its number), for tests.
    QString ValueText(int controlId) const;
    QGroupBox* InputGroup() const { return m_inputGroup; }
    QGroupBox* OutputGroup() const { return m_outputGroup; }
    QPushButton* OkButton() const { return m_okButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void BuildLayout();
    QLabel* ValueLabel(int id);

    TranscoderRegistry* m_transcoders = nullptr;
    QString m_convertTime = QStringLiteral("N/A");
    MediaInfo m_sourceInfo;
    MediaInfo m_outputInfo;
    bool m_initialised = false;

    QLineEdit* m_sourceEdit = nullptr;    // 1060
    QLineEdit* m_outputEdit = nullptr;    // 1062
    QGroupBox* m_inputGroup = nullptr;    // 1136
    QGroupBox* m_outputGroup = nullptr;   // 1119
    QPushButton* m_okButton = nullptr;    // 1118
    QList<QPair<int, QLabel*>> m_values;  // value controls by number
};
