#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/ConvertJob.h"
#include "core/CQuillexApp.h"

class CConvertService;
class CJobSubmission;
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
// the output file names; and queues the Start with the output folder made.
// Start and Convert Selected Videos both prepare their rows through it
// (ApplyStartSettings, then their own checks, then QueueStart). Rows are
// visited in queue order, and every row is read, changed and stored back
// whole under the service's lock.
class CJobPreparation : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxSplitMb = CQuillexApp::kMaxSplitMb;
    static constexpr int kMaxSplitMinutes = CQuillexApp::kMaxSplitMinutes;

    // The rows one Start names and starts. Start names every row of the
    // queue by its own rules (AssignOutputPaths, with the aspect and the
    // unchanged-settings answer of the last Start); Convert Selected Videos
    // names only the rows it starts (AssignOutputPathForRow). `keys` gives
    // the rows to start; it is asked under the service's lock, just before
    // the naming.
    struct StartRows {
        bool wholeQueue = false;
        int aspectAtStart = 0;
        int settingsUnchanged = 0;
        std::function<std::vector<uint32_t>()> keys;
    };

    // `file` is the main window's file helper, whose reserved names are the
    // output names handed out in the current pass.
    CJobPreparation(CQuillexApp* app, CConvertService* service, CTovoFile* file, QWidget* owner,
                    QObject* parent = nullptr);
    ~CJobPreparation() override;

    void SetPrompter(IPrompter* prompter);  // null: the real message boxes

    // The job values of a Start: the current profile's values into every
    // row, then the split limits and the aspect mode into the rows `keys`.
    // False when the split value is refused: it is told once and no row's
    // split limits change. `split` gets its texts back without leading zeros.
    bool ApplyStartSettings(const std::vector<uint32_t>& keys, SplitValues& split);
    // The Start itself: the output names checked against a worker's limit (a
    // message and false when one does not fit; nothing changes), then, under
    // one hold of the service's lock, the names given, the output folder made
    // with its parents when it is missing, and the Start queued through
    // `submission`. A folder that cannot be made fails the rows at their
    // workers, each with the reason in its log. True when it was queued.
    bool QueueStart(CJobSubmission& submission, const QString& outputDir, const StartRows& rows);

    void ApplyProfileToJobs();
    // Checks the split value when the split is on (a message and false when
    // it is not a number from 1 to the field's largest); writes the split
    // limits and the aspect mode into every row. `split` gets its texts back
    // without leading zeros.
    bool ApplySplitSettings(SplitValues& split);
    void AssignOutputPaths(const QString& outputDir, int aspectAtStart, int settingsUnchanged);
    // For Convert Selected Videos: the caller empties the reserved names
    // before its loop (QueueStart does).
    void AssignOutputPathForRow(const QString& outputDir, uint32_t key);
    // Before the naming: true when every name the naming pass would hand out
    // fits the job block; otherwise a message naming the videos and the
    // limit, and false. No row changes.
    bool CheckOutputPaths(const QString& outputDir, int aspectAtStart, int settingsUnchanged);
    bool CheckOutputPathsForRows(const QString& outputDir, const std::vector<uint32_t>& keys);

    // The output name of a source in `outputDir`: the folder, the source's
    // file name without its extension, "." and `fileExt`.
    static std::string OutputNameIn(const QString& outputDir, const std::string& sourcePath, const QString& fileExt);
    // True when even the shortest output name in `outputDir` (a title of one
    // character) fits the job block.
    static bool OutputFolderFits(const QString& outputDir, const QString& fileExt);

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
    bool ApplySplitToRows(const std::vector<uint32_t>& keys, SplitValues& split);
    void WriteSplit(uint32_t key, const SplitLimits& limits);
    std::vector<uint32_t> QueueKeys() const;
    std::string OutputNameFor(const std::string& sourcePath, const QString& outputDir) const;
    // The name a row gets from the whole-table pass, or from Convert
    // Selected Videos; false when the row keeps its name.
    bool PlanOutputName(const ConvertJob& job, const QString& outputDir, int aspectAtStart, int settingsUnchanged,
                        std::string* name) const;
    bool PlanOutputNameForRow(const ConvertJob& job, const QString& outputDir, std::string* name) const;
    bool CheckPlannedNames(const std::vector<uint32_t>& keys,
                           const std::function<bool(const ConvertJob&, std::string*)>& plan);
    bool PartsExist(const std::string& name) const;

    CQuillexApp* m_app;
    CConvertService* m_service;
    CTovoFile* m_file;
    QWidget* m_owner;
    std::unique_ptr<IPrompter> m_realPrompter;
    IPrompter* m_prompter;
};
