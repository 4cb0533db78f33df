// Every shipped model, chosen and started as the main window does it,
// converts a clip of ten and a half seconds (H.264 with AAC stereo at
// 44.1 kHz) through the real conversion service and real Tovo workers,
// several at once: each output decodes from start to end without an error,
// and its streams last as long as the source's.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "ShippedCatalogue.h"
#include "common/CTovoFile.h"
#include "common/JobCodes.h"
#include "common/LogFileName.h"
#include "common/ThreadLib.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "support/Probe.h"
#include "support/TempDir.h"
#include "support/TestClips.h"
#include "ui/notices/IPrompter.h"
#include "ui/queue/CJobPreparation.h"
#include "ui/queue/CJobSubmission.h"

namespace {

using datatest::CatalogueModel;
using Clock = std::chrono::steady_clock;

// Workers that convert at once: enough to keep the test short, few enough
// for a machine that runs other tests meanwhile.
constexpr int kAtOnce = 5;
// How far an output's length may be from the source's, in seconds.
constexpr double kLengthTolerance = 0.2;
// The wait gives up once no row has moved (changed its state or its seconds
// converted) for this long, as many times longer as the build's time limits.
constexpr int kQuietGiveUpMs = 180000;

std::string SourceClip()
{
    return qxtest::CustomClip(
        "h264_aac_640x360_25_10s5.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=10.5", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=10.5,aformat=channel_layouts=stereo", "-c:v", "libx264",
         "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k", "-shortest"});
}

// Everything the user answers in a message box; job preparation asks
// nothing of a profile it can prepare.
class RecordingPrompter : public IPrompter {
public:
    void ShowMessage(QWidget*, const QString&, const QString& text, Icon, const QString&) override
    {
        told << text.toStdString();
    }
    int ShowPrompt(QWidget*, const QString& text, bool, const QString&) override
    {
        told << text.toStdString();
        return 1;
    }
    int ShowNotice(QWidget*) override { return 1; }

    std::ostringstream told;
};

// The choice of a model as the output profile chooser's OK makes it: the
// profile loaded from its brand's definition file, the keep-source rule of
// an ORIGINAL model and the high-definition flag of an IDS_HD brand.
void ChooseModel(CQuillexApp& app, const CatalogueModel& m)
{
    const QString brand = QString::fromStdString(m.brand);
    const QString model = QString::fromStdString(m.model);
    ASSERT_EQ(app.m_profileManager.LoadProfile(app.m_currentProfile, app.m_profileManager.GetDefinitionFile(brand),
                                               QString::fromStdString(m.profId)),
              1)
        << m.profId;
    app.m_deviceType = QString::fromStdString(m.category);
    app.m_brand = brand;
    app.m_model = model;
    app.m_original = model.contains(QLatin1String("ORIGINAL")) ? 1 : 0;
    app.m_hdOriginalFlag = brand.contains(QLatin1String("IDS_HD")) ? 1 : 0;
}

// The job a Start of the main window writes for one queued source with the
// chosen profile: the row as adding the file makes it, then the window's own
// job preparation (profile values, split limits and aspect mode, then the
// output name) in a queue of its own, which is never started.
ConvertJob PrepareAsStart(CQuillexApp& app, const std::string& source, const std::string& outputDir)
{
    CConvertService queue;
    CTovoFile file;
    constexpr uint32_t kKey = 9001;
    ListFile_Process row;
    row.job.sourcePath = source;
    row.job.status = JobStatus_None;
    row.pid = -1;
    row.state = JobState_Idle;
    EXPECT_TRUE(queue.Queue().AppendRow(kKey, row));

    RecordingPrompter prompter;
    CJobPreparation preparation(&app, &queue, &file, nullptr);
    preparation.SetPrompter(&prompter);
    SplitValues split;  // the window's split box starts unticked
    preparation.ReadStoredSplitValues(split);
    const QString folder = QString::fromStdString(outputDir);
    EXPECT_TRUE(preparation.ApplyStartSettings({kKey}, split));
    EXPECT_TRUE(preparation.CheckOutputPaths(folder, app.m_aspectRatio, 0));
    preparation.AssignOutputPaths(folder, app.m_aspectRatio, 0);
    EXPECT_EQ(prompter.told.str(), "");
    queue.CopyRow(kKey, &row);
    return row.job;
}

std::string StateText(int32_t state)
{
    static const char* const names[] = {"idle",     "converting", "queued",  "queued while paused", "paused", "stopped",
                                        "finished", "failed",     "starting"};
    const bool known = state >= 0 && state < static_cast<int32_t>(std::size(names));
    return std::to_string(state) + " (" + (known ? names[state] : "unknown") + ")";
}

std::string LogTail(const std::string& source)
{
    std::ifstream in(LogFilePath(source), std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t kTail = 1200;
    if (log.size() > kTail)
        log = "..." + log.substr(log.size() - kTail);
    return log.empty() ? "(no log)" : log;
}

std::string Describe(const qxtest::PlayResult& played)
{
    std::ostringstream text;
    text.precision(3);
    text << std::fixed;
    for (const auto& s : played.streams)
        text << "stream " << s.index << " " << s.type << ": " << s.frames << " frames from " << s.start << " s to "
             << s.end << " s; ";
    if (!played.errors.empty())
        text << "ffprobe said: " << played.errors;
    return text.str();
}

// What a decoded file lasts: from its first frame to the end of its last,
// and each kind of stream from the file's first frame to that stream's end.
struct Lengths {
    double whole = 0;
    double video = -1;  // -1: no such stream
    double audio = -1;
};

Lengths LengthsOf(const qxtest::PlayResult& played)
{
    Lengths l;
    const double start = played.Start();
    l.whole = played.End() - start;
    if (const qxtest::PlayedStream* v = played.First("video"))
        l.video = v->end - start;
    if (const qxtest::PlayedStream* a = played.First("audio"))
        l.audio = a->end - start;
    return l;
}

// One model's row in the service, and what the test has seen of it.
struct ModelRun {
    CatalogueModel model;
    std::string source;  // a copy of the clip of the model's own, so that its log is its own
    ConvertJob job;
    uint32_t key = 0;
    bool checked = false;
    int32_t lastState = -1;
    int32_t lastSeconds = -1;
};

std::vector<std::string> Categories()
{
    std::vector<std::string> categories;
    for (const CatalogueModel& m : datatest::ShippedModels()) {
        if (std::find(categories.begin(), categories.end(), m.category) == categories.end())
            categories.push_back(m.category);
    }
    return categories;
}

class ShippedModelsThroughWorkers : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_data";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);  // lives as long as the test program
        ThreadLibInit();
        // A user of the test's own: the workers' logs, the settings.
        setenv("XDG_DATA_HOME", m_home.File("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_home.File("config").c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(m_home.File("config")));
        std::filesystem::create_directories(m_home.File("data") + "/Ravix Video Converter");
        std::filesystem::create_directories(m_home.File("in"));
    }

    void TearDown() override
    {
        if (m_service)
            m_service->ShutdownService();
        m_service.reset();
    }

    // Checks one row that has ended: it finished, and its output plays for as
    // long as the source does.
    void CheckEnded(const ModelRun& run, const ListFile_Process& row, const Lengths& source)
    {
        const std::string& id = run.model.profId;
        if (row.state != JobState_Finished || row.job.status != JobStatus_Completed) {
            ADD_FAILURE() << id << " did not finish: state " << StateText(row.state) << ", status " << row.job.status
                          << ", " << row.job.secondsDone << " of " << row.job.totalSeconds << " s done; its log ends:\n"
                          << LogTail(run.source);
            return;
        }
        const qxtest::PlayResult played = qxtest::Play(run.job.outputPath);
        const Lengths out = LengthsOf(played);
        const bool audioOnly = run.job.video.codecKey == "n/a";
        const auto seen = [&] {
            std::ostringstream text;
            text << id << " (" << run.job.outputPath << "): " << Describe(played) << "\nits log ends:\n"
                 << LogTail(run.source);
            return text.str();
        };
        if (!played.ran) {
            ADD_FAILURE() << "ffprobe could not read the output of " << seen();
            return;
        }
        EXPECT_EQ(played.errors, "") << "decoding the output of " << seen();
        if (audioOnly) {
            EXPECT_LT(out.video, 0) << "a video stream in the output of " << seen();
        } else {
            ASSERT_GE(out.video, 0) << "no video in the output of " << seen();
            EXPECT_NEAR(out.video, source.video, kLengthTolerance) << "video length of " << seen();
        }
        ASSERT_GE(out.audio, 0) << "no audio in the output of " << seen();
        EXPECT_NEAR(out.audio, source.audio, kLengthTolerance) << "audio length of " << seen();
        // An audio file keeps the length of the source's audio.
        EXPECT_NEAR(out.whole, audioOnly ? source.audio : source.whole, kLengthTolerance) << "length of " << seen();
    }

    qxtest::TempDir m_home;
    qxtest::TempDir m_out;
    std::unique_ptr<CConvertService> m_service;
};

TEST_P(ShippedModelsThroughWorkers, EachKeepsTheSourceLength)
{
    const std::string clip = SourceClip();
    const qxtest::PlayResult sourcePlayed = qxtest::Play(clip);
    ASSERT_TRUE(sourcePlayed.ran) << Describe(sourcePlayed);
    const Lengths source = LengthsOf(sourcePlayed);
    ASSERT_GE(source.whole, 10.0) << Describe(sourcePlayed);

    // The program as it starts for a new user: the catalogue, then every
    // setting at its default.
    CQuillexApp app(QString::fromStdString(qxtest::BinDir()));
    ASSERT_EQ(app.m_profileManager.InitProfiles(), 1);
    app.LoadSettings();
    app.SetLanguageFile(QStringLiteral("English"));

    std::vector<ModelRun> runs;
    for (const CatalogueModel& m : datatest::ShippedModels()) {
        if (m.category != GetParam())
            continue;
        ModelRun run;
        run.model = m;
        run.source = m_home.File("in/" + m.profId + ".mp4");
        std::filesystem::copy_file(clip, run.source);
        ChooseModel(app, m);
        if (HasFatalFailure())
            return;
        run.job = PrepareAsStart(app, run.source, m_out.Path());
        runs.push_back(run);
    }
    ASSERT_FALSE(runs.empty());

    // The conversion service as the main window runs it, with a few workers
    // at once; every row is started by one Start command.
    m_service = std::make_unique<CConvertService>();
    m_service->SetWorkerFolder(qxtest::BinDir());
    ServiceSettings settings;
    settings.maxProcessNum = app.m_maxProcessNum;
    settings.addedMaxFiles = app.m_addedMaxFiles;
    settings.stallTimeoutMs *= QX_TEST_WAIT_SCALE;
    settings.startTimeoutMs *= QX_TEST_WAIT_SCALE;
    m_service->InitService(settings);
    m_service->SetMaxRunning(kAtOnce);
    ASSERT_EQ(m_service->StartServiceThreads(), 1);
    std::vector<uint32_t> keys;
    uint32_t nextKey = 9000;
    for (ModelRun& run : runs) {
        run.key = ++nextKey;
        ListFile_Process row;
        row.job = run.job;
        row.pid = -1;
        row.state = JobState_Idle;
        ASSERT_TRUE(m_service->Queue().AppendRow(run.key, row));
        keys.push_back(run.key);
    }
    RecordingPrompter prompter;
    CJobSubmission submission(&app, m_service.get(), nullptr);
    submission.SetPrompter(&prompter);
    ASSERT_TRUE(submission.SubmitStart([&](std::vector<uint32_t>* start) {
        *start = keys;
        return true;
    })) << prompter.told.str();

    // Each output is checked as soon as its row has ended, while the others
    // still convert.
    auto lastMove = Clock::now();
    const auto quietLimit = std::chrono::milliseconds(kQuietGiveUpMs) * QX_TEST_WAIT_SCALE;
    size_t ended = 0;
    while (ended < runs.size()) {
        QCoreApplication::processEvents();
        for (ModelRun& run : runs) {
            if (run.checked)
                continue;
            ListFile_Process row;
            ASSERT_TRUE(m_service->CopyRow(run.key, &row));
            if (row.state != run.lastState || row.job.secondsDone != run.lastSeconds) {
                run.lastState = row.state;
                run.lastSeconds = row.job.secondsDone;
                lastMove = Clock::now();
            }
            if (!IsFinalJobState(row.state))
                continue;
            run.checked = true;
            ++ended;
            CheckEnded(run, row, source);
        }
        if (Clock::now() - lastMove > quietLimit) {
            std::ostringstream waiting;
            for (const ModelRun& run : runs) {
                if (!run.checked)
                    waiting << run.model.profId << " (state " << StateText(run.lastState) << ", " << run.lastSeconds
                            << " s done; its log ends:\n"
                            << LogTail(run.source) << ")\n";
            }
            FAIL() << "no row moved for " << kQuietGiveUpMs / 1000 * QX_TEST_WAIT_SCALE << " s; still waiting for:\n"
                   << waiting.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string CategoryName(const testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedModelsThroughWorkers, testing::ValuesIn(Categories()), CategoryName);

}  // namespace
