#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/ConvertJob.h"
#include "core/CQuillexApp.h"

class CConvertService;
class CTovoFile;
class IPrompter;
class QWidget;

// The values of the main window's split controls: the "Split By" box, the
// kind (1 size, 2 time) and the two typed texts (MB, minutes).
struct SplitValues {
    int splitEnabled = 0;
    int splitKind = 1;
    QString splitSizeText;
    QString splitTimeText;
};

// Writes into the rows' job records what the workers need before a Start:
// the current output profile's values, the split limits and aspect mode, and
// the output file names. Rows are visited in queue order, and every row is
// read, changed and stored back whole under the service's lock.
class CJobPreparation : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxSplitMb = CQuillexApp::kMaxSplitMb;
    static constexpr int kMaxSplitMinutes = CQuillexApp::kMaxSplitMinutes;

    // `file` is the main window's file helper, whose reserved names are the
    // output names handed out in the current pass.
    CJobPreparation(CQuillexApp* app, CConvertService* service, CTovoFile* file, QWidget* owner,
                    QObject* parent = nullptr);
    ~CJobPreparation() override;

    void SetPrompter(IPrompter* prompter);  // null: the real message boxes

    void ApplyProfileToJobs();
    // Checks the split value when the split is on (a message and false when
    // it is not a number from 1 to the field's largest); writes the split
    // limits and the aspect mode into every row. `split` gets its texts back
    // without leading zeros.
    bool ApplySplitSettings(SplitValues& split);
    bool ApplySplitSettingsToRow(SplitValues& split, uint32_t key);
    void AssignOutputPaths(const QString& outputDir, int aspectAtStart, int settingsUnchanged);
    // For Convert Selected Videos: the caller empties the reserved names
    // before its loop.
    void AssignOutputPathForRow(const QString& outputDir, uint32_t key);

    // The stored "Split Size" and "Split Time" as the split fields show them:
    // a value that is not a number from 1 to the field's largest is set right,
    // by the rule the settings are read with.
    static QString CorrectStoredSplitValue(const QString& stored, int maxValue, const QString& fallback);
    void ReadStoredSplitValues(SplitValues& split) const;

    // The audio and video records written for the last row visited.
    AudioOptions m_audioOptions;
    VideoOptions m_videoOptions;

signals:
    // A split value was refused: 1 the size field, 2 the time field.
    void FocusSplitCombo(int kind);

private:
    struct SplitLimits {
        int64_t duration = -1;
        int64_t size = 0;
    };
    bool CheckSplit(SplitValues& split, SplitLimits* limits);
    void WriteSplit(uint32_t key, const SplitLimits& limits);
    std::vector<uint32_t> QueueKeys() const;
    std::string OutputNameFor(const std::string& sourcePath, const QString& outputDir) const;
    bool PartsExist(const std::string& name) const;

    CQuillexApp* m_app;
    CConvertService* m_service;
    CTovoFile* m_file;
    QWidget* m_owner;
    std::unique_ptr<IPrompter> m_realPrompter;
    IPrompter* m_prompter;
};
