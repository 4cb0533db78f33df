/*
 * Turns the application's current profile and split settings into the per-row conversion options
 * of the conversion service's queue, and gives rows their output paths before a Start.
 * ApplyProfileToJobs derives one set of audio and video options from the profile and writes it
 * into every queue row. ApplySplitToRows checks the split value once and writes the resulting
 * limits to the given rows. QueueStart first dry-runs the naming through CheckPlannedNames and
 * refuses the Start if any path would not fit a job block. It then names the rows and makes the
 * output folder inside the submission's callback. Rows change only through ModifyRow, and the file
 * helper's reserved-name list holds the names handed out so far in a pass.
 */
#include "ui/queue/CJobPreparation.h"

#include "ui/notices/CPrompter.h"
#include "ui/queue/CJobSubmission.h"
#include "ui/queue/JobBlockPath.h"
#include "common/CTovoFile.h"
#include "common/JobCodes.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "core/DecimalText.h"
#include "core/LangString.h"
#include "core/StoredNumber.h"

#include <charconv>
#include <climits>

namespace {

QString ValueOf(const ProfileParam& param)
{
    // An index outside the list, including -1 for nothing chosen, gives an empty string.
    return (param.selected >= 0 && param.selected < param.values.size()) ? param.values[param.selected] : QString();
}

// Lower-cases the chosen value where the profile keeps it and returns it.
QString LowerValue(ProfileParam& param)
{
    // Writes the lower-cased value back into the profile, so the profile keeps that form
    // afterwards. An index outside the list leaves the profile unchanged and gives an empty
    // string.
    if (param.selected < 0 || param.selected >= param.values.size())
        return {};
    param.values[param.selected] = param.values[param.selected].toLower();
    return param.values[param.selected];
}

// "Automatic Selection" and "N/A" mean: follow the source.
bool FollowsSource(const QString& value)
{
    return value.compare(QStringLiteral("Automatic Selection"), Qt::CaseInsensitive) == 0 ||
           value.compare(QStringLiteral("N/A"), Qt::CaseInsensitive) == 0;
}

// A codec key: empty for "Automatic Selection" (the source's codec); "n/a"
// stays, it drops the stream.
std::string CodecKey(const QString& value)
{
    // Only "Automatic Selection", in any case, becomes empty. "N/A" passes through as text, and
    // after LowerValue it is "n/a".
    if (value.compare(QStringLiteral("Automatic Selection"), Qt::CaseInsensitive) == 0)
        return {};
    return value.toStdString();
}

// A decimal number with an optional fraction and exponent, read like the
// C library's atof in the "C" locale: leading blanks skipped, 0 when none.
float ParseDecimalFloat(const QString& text)
{
    const std::string s = text.toStdString();
    size_t i = 0;
    while (i < s.size() &&
           (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\v' || s[i] == '\f'))
        ++i;
    size_t start = i;
    // from_chars does not accept a leading '+', so one is skipped here; a '-' is left to
    // from_chars. from_chars reads the longest number at the start: "  +1.5e2" gives 150, "128k"
    // gives 128, and text without digits gives 0.
    if (i < s.size() && s[i] == '+')
        start = ++i;
    float value = 0.0f;
    const auto result = std::from_chars(s.data() + start, s.data() + s.size(), value, std::chars_format::general);
    return result.ec == std::errc() ? value : 0.0f;
}

int64_t ParseDecimal64(const QString& text)
{
    return ParseDecimalInt(text);
}

QString StripLeadingZeros(const QString& text)
{
    qsizetype i = 0;
    // Only leading zeros are removed: "0050" becomes "50". A text of only zeros would become
    // empty, but callers reach this only after the value has been checked to be at least 1.
    while (i < text.size() && text[i] == u'0')
        ++i;
    return text.mid(i);
}

std::string FileNameOf(const std::string& path)
{
    // Only '/' counts as a separator; a path without one is taken whole as the name.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CJobPreparation::CJobPreparation(CQuillexApp* app, CConvertService* service, CTovoFile* file, QWidget* owner,
                                 QObject* parent)
    : QObject(parent),
      m_app(app),
      m_service(service),
      m_file(file),
      m_owner(owner),
      m_realPrompter(std::make_unique<CPrompter>(app)),
      m_prompter(m_realPrompter.get())
{
}

CJobPreparation::~CJobPreparation() = default;

void CJobPreparation::SetPrompter(IPrompter* prompter)
{
    // Null restores the owned prompter. A replacement is not owned, so it must stay alive while
    // this object can show messages.
    m_prompter = prompter ? prompter : m_realPrompter.get();
}

std::vector<uint32_t> CJobPreparation::QueueKeys() const
{
    return m_service->Queue().RowKeys();
}

void CJobPreparation::ApplyProfileToJobs()
{
    const std::vector<uint32_t> keys = QueueKeys();
    // With an empty queue nothing is changed, not even the case of the profile's values.
    if (keys.empty())
        return;
    ProfileSettings& profile = m_app->m_currentProfile;
    const QString vcodec = LowerValue(profile.videoCodec);
    // keepPath is taken when the original flag is set, the video codec is neither mpeg1 nor mpeg2,
    // and the HD original flag is 0. In that case only the codecs are set and every numeric option
    // is -1, meaning follow the source.
    const bool keepPath = m_app->m_original != 0 && vcodec != QStringLiteral("mpeg1") &&
                          vcodec != QStringLiteral("mpeg2") && m_app->m_hdOriginalFlag == 0;
    const QString ext = profile.fileExt.toLower();
    // The extension is lower-cased in the profile as well as in the jobs.
    profile.fileExt = ext;

    AudioOptions audio;
    VideoOptions video;
    int keepSource = 0;
    int reconcileVariant = m_app->m_hdOriginalFlag;
    if (keepPath) {
        // In this branch the audio codec is read without lower-casing it, unlike the branch below.
        audio.codecKey = CodecKey(ValueOf(profile.audioCodec));
        video.codecKey = CodecKey(vcodec);
        audio.channels = -1;
        audio.bitrateKbps = -1.0f;
        audio.sampleRateHz = -1;
        video.bitrateKbps = -1;
        video.width = -1;
        video.height = -1;
        video.frameRateText = "-1";
        keepSource = 1;
    } else {
        // keepSource here mirrors the original flag, which can still be set when the codec is
        // mpeg1 or mpeg2 or the HD original flag is nonzero.
        keepSource = m_app->m_original ? 1 : 0;
        audio.codecKey = CodecKey(LowerValue(profile.audioCodec));
        const QString audioBitrate = ValueOf(profile.audioBitrate);
        audio.bitrateKbps = FollowsSource(audioBitrate) ? -1.0f : ParseDecimalFloat(audioBitrate);
        const QString sampleRate = ValueOf(profile.audioSampleRate);
        audio.sampleRateHz = FollowsSource(sampleRate) ? -1 : ParseDecimalInt(sampleRate);
        const QString channels = ValueOf(profile.audioChannels);
        audio.channels = FollowsSource(channels) ? -1 : ParseDecimalInt(channels);
        const QString videoBitrate = ValueOf(profile.videoBitrate);
        video.bitrateKbps = FollowsSource(videoBitrate) ? -1 : ParseDecimalInt(videoBitrate);
        const QString size = ValueOf(profile.videoSize);
        // The size is split at its last 'x': "1280x720" gives a width of 1280 and a height of 720.
        // A size without 'x', or one of the follow-source texts, leaves both at -1.
        const int x = size.lastIndexOf(u'x');
        if (size == QStringLiteral("Input Video Frame Size") || FollowsSource(size) || x < 0) {
            video.width = -1;
            video.height = -1;
        } else {
            video.width = ParseDecimalInt(QStringView(size).left(x));
            video.height = ParseDecimalInt(QStringView(size).mid(x + 1));
        }
        const QString rate = ValueOf(profile.frameRate);
        // The frame rate stays as text, with "-1" meaning follow the source.
        video.frameRateText = FollowsSource(rate) ? std::string("-1") : rate.toStdString();
        video.codecKey = CodecKey(vcodec);
    }
    const int useFFmpeg = profile.useFFmpeg;
    const std::string extKey = ext.toStdString();

    for (uint32_t key : keys) {
        m_service->ModifyRow(key, [&](ListFile_Process& row) {
            ConvertJob& job = row.job;
            AudioOptions rowAudio = audio;
            if (!keepPath) {
                // Mono audio at 256 kbit/s into H.264 from these sources is
                // sent at 128 kbit/s.
                const std::string name = FileNameOf(job.sourcePath);
                // The source extension is compared exactly as written, so "mts" or "vob" does not
                // match "MTS" or "VOB".
                const size_t dot = name.rfind('.');
                const std::string sourceExt = dot == std::string::npos ? std::string() : name.substr(dot + 1);
                if ((sourceExt == "MTS" || sourceExt == "webm" || sourceExt == "VOB" || sourceExt == "rmvb") &&
                    vcodec == QStringLiteral("h264") && rowAudio.channels == 1 && rowAudio.bitrateKbps == 256.0f)
                    rowAudio.bitrateKbps = 128.0f;
            }
            // Every row gets the same options, apart from the audio bitrate change above.
            // Extension and container both take the lower-cased extension.
            job.audio = rowAudio;
            job.video = video;
            job.keepSource = keepSource;
            job.reconcileVariant = reconcileVariant;
            job.spareInt1 = 0;
            job.spareInt2 = INT_MAX;
            job.useFFmpeg = useFFmpeg;
            job.extensionKey = extKey;
            job.containerKey = extKey;
            // After the loop these members hold the options written to the last row.
            m_audioOptions = rowAudio;
            m_videoOptions = video;
        });
    }
}

bool CJobPreparation::ApplyStartSettings(const std::vector<uint32_t>& keys, SplitValues& split)
{
    // The profile is applied to every queue row, and the split only to the given keys.
    ApplyProfileToJobs();
    return ApplySplitToRows(keys, split);
}

bool CJobPreparation::QueueStart(CJobSubmission& submission, const QString& outputDir, const StartRows& rows)
{
    // An output name too long for a worker refuses the whole Start.
    const bool fit = rows.wholeQueue ? CheckOutputPaths(outputDir, rows.aspectAtStart, rows.settingsUnchanged)
                                     : CheckOutputPathsForRows(outputDir, rows.keys());
    if (!fit)
        return false;
    // Naming and queueing under one hold of the service's lock: no row named
    // here can start from an older name meanwhile, and a command the queue
    // refuses gives every row its old name back.
    return submission.SubmitStart([&](std::vector<uint32_t>* keys) {
        *keys = rows.keys();
        if (rows.wholeQueue) {
            AssignOutputPaths(outputDir, rows.aspectAtStart, rows.settingsUnchanged);
        } else {
            // A partial start with no rows names nothing, and the callback returns false.
            if (keys->empty())
                return false;
            // The reserved list restarts, so the rows named here only avoid one another's names
            // and existing files.
            m_file->ReservedNames().clear();
            for (uint32_t key : *keys)
                AssignOutputPathForRow(outputDir, key);
        }
        // A missing output folder is made with its parents: the program's
        // default folder is not made before its first conversion. One that
        // cannot be made fails the rows at their workers, with the reason.
        const std::string folder = outputDir.toStdString();
        if (!CTovoFile::PathExists(folder))
            CTovoFile::CreateFolderTree(folder);
        return true;
    });
}

QString CJobPreparation::CorrectStoredSplitValue(const QString& stored, int maxValue, const QString& fallback)
{
    return CheckedStoredNumberText(stored, maxValue, fallback);
}

void CJobPreparation::ReadStoredSplitValues(SplitValues& split) const
{
    // Stored texts are checked against their limits by CheckedStoredNumberText, which falls back
    // on 200 MB and 10 minutes.
    split.splitSizeText = CorrectStoredSplitValue(m_app->m_splitSize, kMaxSplitMb, QStringLiteral("200"));
    split.splitTimeText = CorrectStoredSplitValue(m_app->m_splitTime, kMaxSplitMinutes, QStringLiteral("10"));
}

bool CJobPreparation::CheckSplit(SplitValues& split, SplitLimits* limits)
{
    *limits = SplitLimits();
    if (!split.splitEnabled)
        return true;
    const QString language = m_app->GetLanguagePath();
    const QString title = LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_TITLE"),
                                         QStringLiteral("Ravix Video Converter"), language);
    // Split kind 1 splits by size; any other value splits by time.
    if (split.splitKind == 1) {
        const int64_t n = ParseDecimal64(split.splitSizeText);
        if (n < 1 || n > kMaxSplitMb) {
            m_prompter->ShowMessage(
                m_owner, title,
                LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_SPLIT_EDITSIZEVALUEMSG"),
                               QStringLiteral("Make sure you have entered a valid number (1 - 9999)MB."), language),
                IPrompter::Exclamation);
            // 1 asks the owner to focus the size combo box, and 2 (below) the time combo box.
            emit FocusSplitCombo(1);
            return false;
        }
        split.splitSizeText = StripLeadingZeros(split.splitSizeText);
        // The checked text is stored back into the application's settings without leading zeros:
        // "007" is stored as "7".
        m_app->m_splitSize = split.splitSizeText;
        // Megabytes become bytes through a 20-bit shift: 200 gives 209,715,200. The duration is -1
        // when splitting by size.
        limits->size = n << 20;
        limits->duration = -1;
    } else {
        const int64_t n = ParseDecimal64(split.splitTimeText);
        if (n < 1 || n > kMaxSplitMinutes) {
            m_prompter->ShowMessage(
                m_owner, title,
                LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_SPLIT_EDITTIMEVALUEMSG"),
                               QStringLiteral("Make sure you have entered a valid number (1 - 999)Minutes."), language),
                IPrompter::Exclamation);
            emit FocusSplitCombo(2);
            return false;
        }
        split.splitTimeText = StripLeadingZeros(split.splitTimeText);
        m_app->m_splitTime = split.splitTimeText;
        // Minutes become microseconds: 10 gives 600,000,000. The size is 0 when splitting by time.
        limits->duration = n * 60000000LL;
        limits->size = 0;
    }
    return true;
}

void CJobPreparation::WriteSplit(uint32_t key, const SplitLimits& limits)
{
    // The aspect mode is read once, before any row is changed.
    const int aspect = m_app->m_aspectRatio;
    m_service->ModifyRow(key, [&](ListFile_Process& row) {
        row.job.splitDuration = limits.duration;
        row.job.splitSize = limits.size;
        row.job.reserved = 0;
        row.job.aspectMode = aspect;
    });
}

bool CJobPreparation::ApplySplitToRows(const std::vector<uint32_t>& keys, SplitValues& split)
{
    // An empty key list succeeds without checking the value or showing any message.
    if (keys.empty())
        return true;
    // The value is the same for every row: it is checked (and told) once.
    SplitLimits limits;
    // A failed check writes nothing to any row.
    if (!CheckSplit(split, &limits))
        return false;
    for (uint32_t key : keys)
        WriteSplit(key, limits);
    return true;
}

bool CJobPreparation::ApplySplitSettings(SplitValues& split)
{
    return ApplySplitToRows(QueueKeys(), split);
}

std::string CJobPreparation::OutputNameIn(const QString& outputDir, const std::string& sourcePath,
                                          const QString& fileExt)
{
    const std::string name = FileNameOf(sourcePath);
    // The title is the file name up to its last dot: "clip.v1.mp4" gives "clip.v1", and a name
    // without a dot is kept whole.
    const size_t dot = name.rfind('.');
    const std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    std::string folder = outputDir.toStdString();
    // One trailing slash is dropped, so "out/" and "out" both give "out/clip.mp4". An empty folder
    // gives "/clip.mp4".
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + "/" + title + "." + fileExt.toStdString();
}

bool CJobPreparation::OutputFolderFits(const QString& outputDir, const QString& fileExt)
{
    // The shortest output name: a title of one character.
    return PathFitsJobBlock(QString::fromStdString(OutputNameIn(outputDir, "x", fileExt.toLower())));
}

std::string CJobPreparation::OutputNameFor(const std::string& sourcePath, const QString& outputDir) const
{
    // This also lower-cases the extension stored in the application's current profile, even though
    // the method is const.
    m_app->m_currentProfile.fileExt = m_app->m_currentProfile.fileExt.toLower();
    return OutputNameIn(outputDir, sourcePath, m_app->m_currentProfile.fileExt);
}

bool CJobPreparation::PartsExist(const std::string& name) const
{
    // A name that neither exists nor is reserved comes back from the
    // helper changed only when split parts of it exist.
    if (m_file->FileExists(name) || CTovoFile::PathExists(name))
        return false;
    std::string unique;
    m_file->MakeUniqueName(name, unique);
    return unique != name;
}

bool CJobPreparation::PlanOutputName(const ConvertJob& job, const QString& outputDir, int aspectAtStart,
                                     int settingsUnchanged, std::string* name) const
{
    // Completed and failed rows keep their path when settings are unchanged (1). Converting and
    // paused rows are never renamed, and all other rows always are.
    switch (job.status) {
    case JobStatus_Completed:
    case JobStatus_Failed:
        if (settingsUnchanged == 1)
            return false;
        break;
    case JobStatus_Converting:
    case JobStatus_Paused: return false;
    default: break;
    }
    *name = OutputNameFor(job.sourcePath, outputDir);
    const bool exists = m_file->FileExists(*name) != 0;
    // A unique name is taken when the file exists, when split parts exist (not checked for
    // completed rows), or when the aspect ratio differs from its value at Start.
    if (exists || (job.status != JobStatus_Completed && PartsExist(*name)) || m_app->m_aspectRatio != aspectAtStart) {
        std::string unique;
        m_file->MakeUniqueName(*name, unique);
        *name = unique;
    }
    return true;
}

bool CJobPreparation::PlanOutputNameForRow(const ConvertJob& job, const QString& outputDir, std::string* name) const
{
    // For a start of chosen rows only paused rows are skipped; converting rows are named too.
    if (job.status == JobStatus_Paused)
        return false;
    *name = OutputNameFor(job.sourcePath, outputDir);
    if (m_file->FileExists(*name) || PartsExist(*name)) {
        std::string unique;
        m_file->MakeUniqueName(*name, unique);
        *name = unique;
    }
    return true;
}

void CJobPreparation::AssignOutputPaths(const QString& outputDir, int aspectAtStart, int settingsUnchanged)
{
    // Each name handed out is reserved, so later rows in the same pass get different names.
    m_file->ReservedNames().clear();
    const std::vector<uint32_t> keys = QueueKeys();
    for (uint32_t key : keys) {
        m_service->ModifyRow(key, [&](ListFile_Process& row) {
            ConvertJob& job = row.job;
            std::string name;
            if (!PlanOutputName(job, outputDir, aspectAtStart, settingsUnchanged, &name))
                return;
            // Finished, failed and stopped rows that receive a new path start their progress from
            // zero. Skipped rows keep their counters.
            if (job.status == JobStatus_Completed || job.status == JobStatus_Failed ||
                job.status == JobStatus_Stopped) {
                job.secondsDone = 0;
                job.totalSeconds = 0;
                job.elapsedTicks = 0;
                job.remainingTicks = 0;
            }
            job.outputPath = name;
            m_file->ReservedNames().push_back(name);
        });
    }
}

void CJobPreparation::AssignOutputPathForRow(const QString& outputDir, uint32_t key)
{
    m_service->ModifyRow(key, [&](ListFile_Process& row) {
        ConvertJob& job = row.job;
        std::string name;
        if (!PlanOutputNameForRow(job, outputDir, &name))
            return;
        job.outputPath = name;
        m_file->ReservedNames().push_back(name);
        // The same progress reset as in the whole-queue pass, for the same statuses.
        if (job.status == JobStatus_Completed || job.status == JobStatus_Failed || job.status == JobStatus_Stopped) {
            job.secondsDone = 0;
            job.totalSeconds = 0;
            job.elapsedTicks = 0;
            job.remainingTicks = 0;
        }
    });
}

bool CJobPreparation::CheckOutputPaths(const QString& outputDir, int aspectAtStart, int settingsUnchanged)
{
    return CheckPlannedNames(QueueKeys(), [&](const ConvertJob& job, std::string* name) {
        return PlanOutputName(job, outputDir, aspectAtStart, settingsUnchanged, name);
    });
}

bool CJobPreparation::CheckOutputPathsForRows(const QString& outputDir, const std::vector<uint32_t>& keys)
{
    return CheckPlannedNames(
        keys, [&](const ConvertJob& job, std::string* name) { return PlanOutputNameForRow(job, outputDir, name); });
}

bool CJobPreparation::CheckPlannedNames(const std::vector<uint32_t>& keys,
                                        const std::function<bool(const ConvertJob&, std::string*)>& plan)
{
    // The names are made as the naming pass will make them, with the names
    // handed out before them reserved; the reserved list is given back as
    // it was, and no row is touched.
    const std::vector<std::string> reserved = m_file->ReservedNames();
    m_file->ReservedNames().clear();
    QStringList unfit;
    for (uint32_t key : keys) {
        ListFile_Process row;
        // Rows that are no longer in the queue are skipped.
        if (!m_service->CopyRow(key, &row))
            continue;
        const ConvertJob& job = row.job;
        std::string name;
        if (!plan(job, &name))
            continue;
        // A name that does not fit is still reserved, so the rows after it are planned exactly as
        // the naming pass will plan them.
        if (!PathFitsJobBlock(QString::fromStdString(name)))
            unfit << QString::fromStdString(FileNameOf(job.sourcePath));
        m_file->ReservedNames().push_back(name);
    }
    // The reserved list is restored.
    m_file->ReservedNames() = reserved;
    if (unfit.isEmpty())
        return true;
    const QString language = m_app->GetLanguagePath();
    // `shown` is the message as displayed, while `whole` goes to the prompter as the full-name
    // text.
    const MessageText message =
        PathTooLongText(language, "IDS_MSG_OUTPUT_TOO_LONG",
                        "Nothing was started, since the path of the output file of these videos would be longer "
                        "than %d characters. Please choose a shorter output folder: %s",
                        unfit);
    m_prompter->ShowMessage(m_owner,
                            LoadLangString(QStringLiteral("QuillexDialog"), QStringLiteral("IDS_MSG_TITLE"),
                                           QStringLiteral("Ravix Video Converter"), language),
                            message.shown, IPrompter::Exclamation, message.whole);
    return false;
}
