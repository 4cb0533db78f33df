/*
 * Support for profile-driven tests. BlockedFolder moves a folder aside and puts an empty file at
 * its path for the object's lifetime, then removes the file and moves the folder back; PrepareJob
 * turns a profile's selected values into a ConvertJob with fixed values for the remaining fields.
 */
#include "ProfileSupport.h"

#include <QDir>
#include <QFile>

#include "core/DecimalText.h"

namespace uitest {

BlockedFolder::BlockedFolder(const QString& folder) : path(folder)
{
    QDir().rename(folder, folder + QStringLiteral(".aside"));
    QFile file(folder);
    // An empty file now sits where the folder was, so anything expecting a folder at that path
    // finds a file instead.
    file.open(QIODevice::WriteOnly);
}

BlockedFolder::~BlockedFolder()
{
    QFile::remove(path);
    QDir().rename(path + QStringLiteral(".aside"), path);
}

QString Value(const ProfileParam& group)
{
    // QList::value returns an empty string when `selected` is out of range.
    return group.values.value(group.selected);
}

ConvertJob PrepareJob(ProfileSettings profile, const std::string& source, const std::string& output)
{
    ConvertJob job;
    job.sourcePath = source;
    job.outputPath = output;
    job.keepSource = 0;
    job.reconcileVariant = 0;
    job.audio.codecKey = Value(profile.audioCodec).toLower().toStdString();
    job.audio.bitrateKbps = float(ParseDecimalInt(Value(profile.audioBitrate)));
    job.audio.sampleRateHz = ParseDecimalInt(Value(profile.audioSampleRate));
    job.audio.channels = ParseDecimalInt(Value(profile.audioChannels));
    const QString vb = Value(profile.videoBitrate);
    // "N/A" becomes -1 rather than going through ParseDecimalInt.
    job.video.bitrateKbps = vb == QLatin1String("N/A") ? -1 : ParseDecimalInt(vb);
    const QString size = Value(profile.videoSize);
    // The last 'x' splits the size: "640x360" gives width 640 and height 360; without an 'x' both
    // are -1.
    const qsizetype x = size.lastIndexOf(u'x');
    job.video.width = x < 0 ? -1 : ParseDecimalInt(size.left(x));
    job.video.height = x < 0 ? -1 : ParseDecimalInt(size.mid(x + 1));
    const QString fr = Value(profile.frameRate);
    // The frame rate stays text, e.g. "25"; "N/A" becomes "-1".
    job.video.frameRateText = fr == QLatin1String("N/A") ? std::string("-1") : fr.toStdString();
    job.video.codecKey = Value(profile.videoCodec).toLower().toStdString();
    job.spareInt1 = 0;
    job.spareInt2 = 2147483647;
    job.useFFmpeg = profile.useFFmpeg;
    // Extension and container share the lower-cased file extension, e.g. "MP4" gives "mp4" for
    // both.
    job.extensionKey = job.containerKey = profile.fileExt.toLower().toStdString();
    job.splitDuration = -1;
    job.splitSize = 0;
    job.aspectMode = 2;
    return job;
}

}  // namespace uitest
