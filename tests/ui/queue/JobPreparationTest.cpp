/*
 * Tests how CJobPreparation turns the current profile, split settings and output folder into the
 * jobs held in a service queue. Each test starts with a fresh app, service, file object and
 * preparation object from init. It adds rows with PutRow, calls one preparation method and reads
 * the rows back through CopyRow. A fake prompter takes the place of message boxes, so rejected
 * input shows up as an entry in its shown list.
 */
#include "uisupport/QueueRows.h"
#include "uisupport/TestSeams.h"
#include "uisupport/UiTestEnv.h"
#include "uisupport/WindowSession.h"
#include "common/CTovoFile.h"
#include "common/JobCodes.h"
#include "core/CConvertService.h"
#include "core/CQuillexApp.h"
#include "ui/queue/CJobPreparation.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace uitest;

namespace {

// Makes the given value the only choice, and also the selected and the default one, so the
// preparation code sees exactly this value.
void SetParam(ProfileParam& param, const QString& value)
{
    param.values = QStringList{value};
    param.selected = 0;
    param.defaultIndex = 0;
}

// An MP4 profile with the usual values; the test changes one at a time.
void SetProfile(ProfileSettings& p)
{
    p.name = QStringLiteral("Test");
    p.fileExt = QStringLiteral("MP4");
    // Matches the useFFmpeg of 1 that profileValues expects on every job.
    p.useFFmpeg = 1;
    SetParam(p.audioCodec, QStringLiteral("AAC"));
    SetParam(p.audioChannels, QStringLiteral("2"));
    SetParam(p.audioBitrate, QStringLiteral("128"));
    SetParam(p.audioSampleRate, QStringLiteral("44100"));
    SetParam(p.videoCodec, QStringLiteral("H264"));
    // This bitrate text carries a unit, so only its leading number can reach the job.
    SetParam(p.videoBitrate, QStringLiteral("1500 kbps"));
    SetParam(p.frameRate, QStringLiteral("29.97"));
    SetParam(p.videoSize, QStringLiteral("640x480"));
}

}  // namespace

class JobPreparationTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CQuillexApp> m_app;
    std::unique_ptr<CConvertService> m_service;
    std::unique_ptr<CTovoFile> m_file;
    std::unique_ptr<CJobPreparation> m_prep;
    // Records each message it is asked to show in shown. It is replaced in init so that counts
    // start at zero for every test.
    FakePrompter m_prompter;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Returns a copy, so each check reads what the service holds at that moment.
    ListFile_Process Row(uint32_t key) const
    {
        ListFile_Process row;
        m_service->CopyRow(key, &row);
        return row;
    }
    // Builds source paths under an "in" subfolder of the temporary folder. Out is the folder that
    // the naming tests pass to AssignOutputPaths.
    QString Src(const QString& name) const { return m_dir->path() + QStringLiteral("/in/") + name; }
    QString Out() const { return m_dir->path() + QStringLiteral("/out"); }
    QString OutputOf(uint32_t key) const { return QString::fromStdString(Row(key).job.outputPath); }

private slots:
    void init()
    {
        m_app.reset(MakeTestApp());
        SetProfile(m_app->m_currentProfile);
        m_service = std::make_unique<CConvertService>();
        m_file = std::make_unique<CTovoFile>();
        m_prompter = FakePrompter();
        // The preparation object is given raw pointers to the app, service and file object, and
        // the last argument is null. Those three objects must therefore outlive it.
        m_prep = std::make_unique<CJobPreparation>(m_app.get(), m_service.get(), m_file.get(), nullptr);
        m_prep->SetPrompter(&m_prompter);
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // Order matters: m_prep goes first because it points at the service and the app.
        m_prep.reset();
        m_service.reset();
        m_app.reset();
    }

    // One profile value at a time, as it reaches the job. "Automatic
    // Selection" and "N/A" always mean: follow the source.
    void profileValues_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Indices passed to ProfileSettings::Group; each name tells which profile group a data row
        // overwrites.
        const int aCodec = 0, aChannels = 1, aBitrate = 2, aRate = 3, vCodec = 4, vBitrate = 5, fps = 6, size = 7;
        // clang-format off
        QTest::newRow("codec lower-cased") << vCodec << "H264" << "vcodec" << "h264";
        // "Automatic Selection" leaves a codec key empty. For the audio codec, "N/A" instead
        // becomes "n/a".
        QTest::newRow("video codec automatic") << vCodec << "Automatic Selection" << "vcodec" << "";
        QTest::newRow("audio codec automatic") << aCodec << "Automatic Selection" << "acodec" << "";
        QTest::newRow("audio codec n/a drops the stream") << aCodec << "N/A" << "acodec" << "n/a";
        QTest::newRow("frame size") << size << "1280x720" << "size" << "1280x720";
        // Only a lower-case x separator is read as a size. "Input Video Frame Size", "N/A" and
        // "720X576" all give -1 by -1.
        QTest::newRow("frame size of the input") << size << "Input Video Frame Size" << "size" << "-1x-1";
        QTest::newRow("frame size n/a") << size << "N/A" << "size" << "-1x-1";
        QTest::newRow("frame size capital X") << size << "720X576" << "size" << "-1x-1";
        QTest::newRow("audio bitrate automatic") << aBitrate << "Automatic Selection" << "abitrate" << "-1";
        // Units are dropped and fractions kept: "128 kbps" gives 128, while "96.5" stays 96.5.
        QTest::newRow("audio bitrate with unit") << aBitrate << "128 kbps" << "abitrate" << "128";
        QTest::newRow("audio bitrate fraction") << aBitrate << "96.5" << "abitrate" << "96.5";
        QTest::newRow("video bitrate n/a") << vBitrate << "N/A" << "vbitrate" << "-1";
        QTest::newRow("video bitrate automatic") << vBitrate << "Automatic Selection" << "vbitrate" << "-1";
        QTest::newRow("frame rate n/a") << fps << "N/A" << "fps" << "-1";
        QTest::newRow("frame rate automatic") << fps << "Automatic Selection" << "fps" << "-1";
        QTest::newRow("frame rate as text") << fps << "29.97" << "fps" << "29.97";
        QTest::newRow("channels automatic") << aChannels << "Automatic Selection" << "channels" << "-1";
        QTest::newRow("sample rate n/a") << aRate << "N/A" << "rate" << "-1";
        QTest::newRow("sample rate") << aRate << "48000" << "rate" << "48000";
        // clang-format on
    }
    void profileValues()
    {
        QFETCH(int, group);
        QFETCH(QString, value);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // Overwrites a single group and then applies the profile to one row, so only that value
        // differs from SetProfile.
        SetParam(m_app->m_currentProfile.Group(group), value);
        PutRow(m_service.get(), 9001, Src("a.avi"));
        m_prep->ApplyProfileToJobs();
        const ConvertJob job = Row(9001).job;
        QString actual;
        // Picks the job field named in the data row and renders it as text, so that one comparison
        // covers every row.
        if (field == "vcodec")
            actual = QString::fromStdString(job.video.codecKey);
        else if (field == "acodec")
            actual = QString::fromStdString(job.audio.codecKey);
        else if (field == "size")
            actual = QStringLiteral("%1x%2").arg(job.video.width).arg(job.video.height);
        else if (field == "abitrate")
            actual = QString::number(job.audio.bitrateKbps);
        else if (field == "vbitrate")
            actual = QString::number(job.video.bitrateKbps);
        else if (field == "fps")
            actual = QString::fromStdString(job.video.frameRateText);
        else if (field == "channels")
            actual = QString::number(job.audio.channels);
        else if (field == "rate")
            actual = QString::number(job.audio.sampleRateHz);
        QCOMPARE(actual, expected);
        QCOMPARE(job.containerKey, std::string("mp4"));
        QCOMPARE(job.extensionKey, std::string("mp4"));
        QCOMPARE(job.useFFmpeg, 1);
        // Every job is expected to carry 2147483647, the largest 32-bit int, in spareInt2.
        QCOMPARE(job.spareInt2, 2147483647);
        // Applying must also leave the profile's video codec text lower-case, e.g. "H264" becomes
        // "h264".
        QCOMPARE(m_app->m_currentProfile.videoCodec.values[0], m_app->m_currentProfile.videoCodec.values[0].toLower());
        // The preparation object's own copy of the video options must equal what the job received.
        QCOMPARE(m_prep->m_videoOptions, job.video);
    }

    // Keep-source paths and the mono rule for some sources.
    void keepSourceAndMono()
    {
        // Same name with an upper- and a lower-case extension. With one channel and 256 kbps, only
        // the ".MTS" row is expected to have its audio bitrate lowered to 128.
        PutRow(m_service.get(), 9001, Src("cam.MTS"));
        PutRow(m_service.get(), 9002, Src("cam.mts"));
        SetParam(m_app->m_currentProfile.audioChannels, QStringLiteral("1"));
        SetParam(m_app->m_currentProfile.audioBitrate, QStringLiteral("256"));
        m_prep->ApplyProfileToJobs();
        QCOMPARE(Row(9001).job.audio.bitrateKbps, 128.0f);
        QCOMPARE(Row(9002).job.audio.bitrateKbps, 256.0f);
        QCOMPARE(Row(9001).job.keepSource, 0);

        // With m_original on and an H264 profile, size, bitrates, channels and frame rate become
        // -1 so the source values are followed, while the codec stays h264.
        m_app->m_original = 1;
        m_prep->ApplyProfileToJobs();
        ConvertJob job = Row(9001).job;
        QCOMPARE(job.keepSource, 1);
        QCOMPARE(job.video.width, -1);
        QCOMPARE(job.video.bitrateKbps, -1);
        QCOMPARE(job.audio.channels, -1);
        QCOMPARE(job.audio.bitrateKbps, -1.0f);
        QCOMPARE(job.video.frameRateText, std::string("-1"));
        QCOMPARE(job.video.codecKey, std::string("h264"));

        // With mpeg2 the row stays marked keepSource, but the profile's size and frame rate apply
        // again.
        SetParam(m_app->m_currentProfile.videoCodec, QStringLiteral("mpeg2"));
        m_prep->ApplyProfileToJobs();
        job = Row(9001).job;
        QCOMPARE(job.keepSource, 1);
        QCOMPARE(job.video.width, 640);
        QCOMPARE(job.video.frameRateText, std::string("29.97"));
    }

    // Split limits: checked only when the split is on; leading zeros go.
    void splitSettings_data()
    {
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qlonglong>("size");
        QTest::addColumn<qlonglong>("duration");
        QTest::addColumn<QString>("stored");
        // When the split is off, the text is never checked and the rows get size 0 and duration
        // -1.
        QTest::newRow("off, whatever the text") << 0 << 1 << "0" << true << 0LL << -1LL << "200";
        // "0045" is read as 45, and the expected size is 45 × 1048576 = 47185920. The time "10"
        // gives 600000000, which is 10 × 60 × 1000000.
        QTest::newRow("size 0045") << 1 << 1 << "0045" << true << 47185920LL << -1LL << "45";
        QTest::newRow("time 10") << 1 << 2 << "10" << true << 0LL << 600000000LL << "10";
        // Zero or empty text is rejected, and the rows keep size 0 and duration -1.
        QTest::newRow("size 0") << 1 << 1 << "0" << false << 0LL << -1LL << "200";
        QTest::newRow("time empty") << 1 << 2 << "" << false << 0LL << -1LL << "10";
    }
    void splitSettings()
    {
        QFETCH(int, enabled);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(qlonglong, size);
        QFETCH(qlonglong, duration);
        QFETCH(QString, stored);
        PutRow(m_service.get(), 9001, Src("a.avi"));
        PutRow(m_service.get(), 9002, Src("b.avi"));
        // The aspect ratio reaches the rows only when the settings are accepted, so aspectMode
        // shows whether the rows were written at all.
        m_app->m_aspectRatio = 2;
        SplitValues split;
        split.splitEnabled = enabled;
        split.splitKind = kind;
        // Only the text of the chosen kind comes from the data row; the other kind gets a valid
        // value.
        split.splitSizeText = kind == 1 ? text : QStringLiteral("200");
        split.splitTimeText = kind == 2 ? text : QStringLiteral("10");
        // A rejection is expected to show exactly one message and emit FocusSplitCombo once;
        // acceptance does neither.
        QSignalSpy focus(m_prep.get(), &CJobPreparation::FocusSplitCombo);
        QCOMPARE(m_prep->ApplySplitSettings(split), accepted);
        QCOMPARE(m_prompter.shown.size(), accepted ? 0 : 1);
        QCOMPARE(focus.size(), accepted ? 0 : 1);
        for (uint32_t key : {9001u, 9002u}) {
            const ConvertJob job = Row(key).job;
            QCOMPARE(qlonglong(job.splitSize), size);
            QCOMPARE(qlonglong(job.splitDuration), duration);
            QCOMPARE(job.aspectMode, accepted ? 2 : 0);
        }
        // Compares the app's stored text for the chosen kind, e.g. "0045" is kept as "45".
        QCOMPARE(kind == 1 ? m_app->m_splitSize : m_app->m_splitTime, stored);
    }

    void storedSplitValuesCorrected_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in range") << "700" << 9999 << "700";
        QTest::newRow("too large") << "123456" << 9999 << "9999";
        // Zero, negative and non-numeric values fall back to the "10" passed in, too-large ones
        // are clamped to max, and "007" loses its leading zeros.
        QTest::newRow("zero") << "0" << 999 << "10";
        QTest::newRow("negative") << "-5" << 999 << "10";
        QTest::newRow("not a number") << "abc" << 999 << "10";
        QTest::newRow("leading zeros") << "007" << 999 << "7";
    }
    void storedSplitValuesCorrected()
    {
        QFETCH(QString, stored);
        QFETCH(int, max);
        QFETCH(QString, shown);
        QCOMPARE(CJobPreparation::CorrectStoredSplitValue(stored, max, QStringLiteral("10")), shown);
    }

    // Output names: given in queue order; a free "(N)" name when the file
    // exists or was handed out in this pass; finished rows keep theirs when
    // nothing changed; converting rows keep theirs.
    void outputNames()
    {
        // An existing taken.mp4 forces a "(1)" suffix on the row whose source is taken.mov.
        TouchFile(Out() + QStringLiteral("/taken.mp4"));
        // Queue order 9003, 9001, 9002: the first row in the queue gets the
        // plain name.
        PutRow(m_service.get(), 9003, Src("x/clip.avi"));
        // Different folder and extension, same base name: the name 9003 got in this pass counts as
        // taken, so 9001 gets clip(1).mp4.
        PutRow(m_service.get(), 9001, Src("y/clip.mkv"));
        PutRow(m_service.get(), 9002, Src("taken.mov"));
        // A source without an extension still gets the profile's mp4 extension.
        PutRow(m_service.get(), 9004, Src("noext"));
        PutRow(m_service.get(), 9005, Src("busy.avi"), JobStatus_Converting, JobState_Converting);
        // Gives the converting row an output path, which the next pass must leave untouched.
        m_service->ModifyRow(9005, [](ListFile_Process& r) { r.job.outputPath = "/keep/busy.mp4"; });
        m_prep->AssignOutputPaths(Out(), 0, 0);
        QCOMPARE(OutputOf(9003), Out() + QStringLiteral("/clip.mp4"));
        QCOMPARE(OutputOf(9001), Out() + QStringLiteral("/clip(1).mp4"));
        QCOMPARE(OutputOf(9002), Out() + QStringLiteral("/taken(1).mp4"));
        QCOMPARE(OutputOf(9004), Out() + QStringLiteral("/noext.mp4"));
        QCOMPARE(OutputOf(9005), QStringLiteral("/keep/busy.mp4"));

        // A completed row keeps name and times when nothing changed, and gets
        // a fresh name otherwise.
        m_service->ModifyRow(9003, [](ListFile_Process& r) {
            r.job.status = JobStatus_Completed;
            r.job.elapsedTicks = 60;
            r.job.secondsDone = 10;
        });
        TouchFile(Out() + QStringLiteral("/clip.mp4"));
        // A third argument of 1 is the case the test treats as nothing changed. The completed row
        // keeps clip.mp4 and its elapsedTicks even though that file now exists.
        m_prep->AssignOutputPaths(Out(), 0, 1);
        QCOMPARE(OutputOf(9003), Out() + QStringLiteral("/clip.mp4"));
        QCOMPARE(Row(9003).job.elapsedTicks, 60);
        // With 0, the completed row is renamed to clip(1).mp4 because clip.mp4 exists on disk, and
        // its elapsedTicks and secondsDone drop to 0.
        m_prep->AssignOutputPaths(Out(), 0, 0);
        QCOMPARE(OutputOf(9003), Out() + QStringLiteral("/clip(1).mp4"));
        QCOMPARE(Row(9003).job.elapsedTicks, 0);
        QCOMPARE(Row(9003).job.secondsDone, 0);

        // Split parts of a name count as the name for a row not yet done.
        TouchFile(Out() + QStringLiteral("/parted--1.mp4"));
        // The file "parted--1.mp4" on disk is enough to make "parted.mp4" taken, so the new row
        // gets parted(1).mp4.
        PutRow(m_service.get(), 9006, Src("parted.avi"));
        m_prep->AssignOutputPaths(Out(), 0, 0);
        QCOMPARE(OutputOf(9006), Out() + QStringLiteral("/parted(1).mp4"));
    }

    // Convert Selected's per-row naming; a paused row keeps its name.
    void outputNameForRow()
    {
        PutRow(m_service.get(), 9001, Src("a.avi"), JobStatus_Failed, JobState_Failed);
        PutRow(m_service.get(), 9002, Src("a.mkv"), JobStatus_Paused, JobState_Paused);
        m_service->ModifyRow(9001, [](ListFile_Process& r) { r.job.totalSeconds = 30; });
        m_service->ModifyRow(9002, [](ListFile_Process& r) { r.job.outputPath = "/old/a.mp4"; });
        // Clears any names already handed out, so only files on disk and the calls below decide
        // the names.
        m_file->ReservedNames().clear();
        // Rows are named one call at a time. The failed row gets the plain name and its
        // totalSeconds reset to 0, while the paused row keeps /old/a.mp4.
        m_prep->AssignOutputPathForRow(Out(), 9001);
        m_prep->AssignOutputPathForRow(Out(), 9002);
        QCOMPARE(OutputOf(9001), Out() + QStringLiteral("/a.mp4"));
        QCOMPARE(Row(9001).job.totalSeconds, 0);
        QCOMPARE(OutputOf(9002), QStringLiteral("/old/a.mp4"));
    }
};

QTEST_MAIN(JobPreparationTest)
#include "JobPreparationTest.moc"
