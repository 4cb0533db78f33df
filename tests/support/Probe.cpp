// Running a program and reading its output, ffprobe's flat output parsed into
// format and stream fields, and one frame grabbed as RGB with ffmpeg.
#include "Probe.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets this process's environment through this pointer, so variables set earlier with
// setenv (such as the IPC namespace one) reach every program started here.
extern char** environ;

namespace qxtest {

// Output is captured through pipes. The child is spawned with file actions that wire those pipes
// to its descriptors, the pipes are drained with poll until each reaches end of file, and then the
// child is reaped for its exit code.
int RunProgram(const std::vector<std::string>& argv, std::string* out, std::string* err)
{
    int outPipe[2];
    if (pipe(outPipe) != 0)
        return -1;
    // Starts at -1 so that when err is null no pipe exists and the child keeps this process's own
    // standard error.
    int errPipe[2] = {-1, -1};
    if (err && pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end becomes the child's descriptor 1, and the child drops its copy of the read
    // end.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    if (err) {
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    }
    // Standard input is /dev/null opened read-only (flags 0), so a program that reads its input
    // gets end of file at once instead of waiting on the test's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp looks args[0] up in PATH and returns an error number itself instead of setting
    // errno.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or read would never return 0 and the loop below would
    // never end.
    close(outPipe[1]);
    if (err)
        close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        if (err)
            close(errPipe[0]);
        return -1;
    }
    // Both pipes are read as their data comes, so that a program that fills
    // one while the other is read never waits for ever.
    struct Reading {
        int fd;
        std::string* into;
    };
    // Output is read even when out is null (it is then discarded), so a child that writes a lot
    // never blocks on a full pipe.
    std::vector<Reading> open = {{outPipe[0], out}};
    if (err)
        open.push_back({errPipe[0], err});
    char buf[65536];
    while (!open.empty()) {
        std::vector<pollfd> fds;
        for (const Reading& r : open)
            fds.push_back({r.fd, POLLIN, 0});
        // A timeout of -1 waits for as long as needed; an interrupted poll is simply retried.
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Walks backwards because fds and open share indexes: erasing entry i then shifts only
        // entries already handled.
        for (size_t i = fds.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                if (open[i].into)
                    open[i].into->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    // Descriptors are left here only when poll failed with something other than EINTR.
    for (const Reading& r : open)
        close(r.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A child ended by a signal gives -1, the same as one that could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProbeStream::Get(const std::string& key) const
{
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
}

int ProbeStream::Int(const std::string& key) const
{
    std::string v = Get(key);
    int r = 0;
    // from_chars leaves r at 0 when the text does not start with a number, so a missing key or
    // "N/A" gives 0, and "1920" gives 1920.
    std::from_chars(v.data(), v.data() + v.size(), r);
    return r;
}

double ProbeStream::Double(const std::string& key) const
{
    std::string v = Get(key);
    // Handles ffprobe's ratios: "30000/1001" gives 29.97, and "0/0" gives 0 instead of NaN.
    auto slash = v.find('/');
    if (slash != std::string::npos) {
        double num = 0, den = 0;
        std::from_chars(v.data(), v.data() + slash, num);
        std::from_chars(v.data() + slash + 1, v.data() + v.size(), den);
        return den == 0 ? 0 : num / den;
    }
    double r = 0;
    std::from_chars(v.data(), v.data() + v.size(), r);
    return r;
}

std::string ProbeResult::FormatName() const
{
    auto it = format.find("format_name");
    return it == format.end() ? std::string() : it->second;
}

double ProbeResult::Duration() const
{
    auto it = format.find("duration");
    if (it == format.end())
        return 0;
    double r = 0;
    // A missing or unreadable duration reads as 0.
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), r);
    return r;
}

const ProbeStream* ProbeResult::First(const std::string& type) const
{
    // Gaps that resize left in streams have no codec_type, so they never match a named type. The
    // pointer refers into streams and lasts only as long as that vector is unchanged.
    for (const auto& s : streams)
        if (s.Type() == type)
            return &s;
    return nullptr;
}

int ProbeResult::Count(const std::string& type) const
{
    int n = 0;
    for (const auto& s : streams)
        n += s.Type() == type;
    return n;
}

// Reads ffprobe's "flat" output: format.key="value" and streams.stream.N.key="value".
ProbeResult Probe(const std::string& path)
{
    ProbeResult result;
    std::string out;
    // No err pointer is given, so ffprobe's complaints go to the test's own standard error. A
    // nonzero exit leaves ok false and both tables empty.
    int rc = RunProgram({"ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "flat", path}, &out);
    if (rc != 0)
        return result;
    size_t pos = 0;
    // The last line is taken even when the output does not end in a newline.
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        if (end == std::string::npos)
            end = out.size();
        std::string line = out.substr(pos, end - pos);
        pos = end + 1;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        // Only the surrounding quotes are stripped; escapes inside the value are kept as they are.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (key.rfind("format.", 0) == 0) {
            // Drops the 7 characters of "format.": format.duration="3.000000" becomes
            // format["duration"] = "3.000000".
            result.format[key.substr(7)] = value;
        } else if (key.rfind("streams.stream.", 0) == 0) {
            // Drops the 15 characters of "streams.stream.": "streams.stream.1.codec_type" becomes
            // index 1 and field "codec_type", and nested keys keep their dots, as in
            // "disposition.default".
            std::string rest = key.substr(15);
            size_t dot = rest.find('.');
            if (dot == std::string::npos)
                continue;
            size_t index = std::stoul(rest.substr(0, dot));
            // Growing on demand keeps each vector slot equal to ffprobe's stream index, whatever
            // order the lines come in.
            if (result.streams.size() <= index)
                result.streams.resize(index + 1);
            result.streams[index].fields[rest.substr(dot + 1)] = value;
        }
    }
    result.ok = true;
    return result;
}

namespace {

// The fields of one line of ffprobe's "compact" output (section|key=value|...).
std::map<std::string, std::string> CompactFields(const std::string& line)
{
    // Search starts at the first '|', so the section name is skipped. For example,
    // "frame|stream_index=1|nb_samples=1024" gives {stream_index: "1", nb_samples: "1024"}. Items
    // without '=' are dropped.
    std::map<std::string, std::string> fields;
    size_t pos = line.find('|');
    while (pos != std::string::npos) {
        const size_t next = line.find('|', pos + 1);
        const std::string item = line.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        const size_t eq = item.find('=');
        if (eq != std::string::npos)
            fields[item.substr(0, eq)] = item.substr(eq + 1);
        pos = next;
    }
    return fields;
}

// A number of ffprobe's; NaN for "N/A" and other texts.
double Number(const std::string& text)
{
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars parses only a leading number, so "12abc" gives 12; text with no leading number,
    // such as "N/A", gives NaN.
    return r.ec == std::errc() ? value : std::numeric_limits<double>::quiet_NaN();
}

double Ratio(const std::string& text)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return Number(text);
    const double den = Number(text.substr(slash + 1));
    // "30000/1001" gives 29.97. A zero or unreadable denominator, as in "0/0", gives NaN, so the
    // caller's frameRate > 0 test fails.
    return den > 0 ? Number(text.substr(0, slash)) / den : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

const PlayedStream* PlayResult::First(const std::string& type) const
{
    for (const auto& s : streams)
        if (s.type == type && s.frames > 0)
            return &s;
    return nullptr;
}

double PlayResult::Start() const
{
    // Starts at infinity so that min picks the first real value; when no stream has frames, the
    // result is 0.
    double start = std::numeric_limits<double>::infinity();
    for (const auto& s : streams)
        if (s.frames > 0)
            start = std::min(start, s.start);
    return std::isinf(start) ? 0 : start;
}

double PlayResult::End() const
{
    double end = 0;
    for (const auto& s : streams)
        if (s.frames > 0)
            end = std::max(end, s.end);
    return end;
}

PlayResult Play(const std::string& path)
{
    PlayResult result;
    std::string out, err;
    // Compact output yields one "stream|..." line per stream and one "frame|..." line per decoded
    // frame. Standard error is captured separately, so decoder complaints land in errors even when
    // ffprobe exits with 0.
    const int rc = RunProgram({"ffprobe", "-v", "error", "-show_entries",
                               "stream=index,codec_type,sample_rate,avg_frame_rate:frame=stream_index,"
                               "best_effort_timestamp_time,pkt_duration_time,nb_samples",
                               "-of", "compact", path},
                              &out, &err);
    result.errors = err;
    // errors is kept even when ffprobe fails, while ran stays false.
    if (rc != 0)
        return result;
    struct Frame {
        int stream;
        double at, duration, samples;
    };
    std::vector<Frame> frames;
    std::map<int, std::map<std::string, std::string>> streams;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(pos, end - pos);
        pos = end + 1;
        auto fields = CompactFields(line);
        if (line.rfind("frame|", 0) == 0) {
            // A missing field is inserted as empty by operator[], so its number is NaN and its
            // stream index is 0.
            frames.push_back({std::atoi(fields["stream_index"].c_str()), Number(fields["best_effort_timestamp_time"]),
                              Number(fields["pkt_duration_time"]), Number(fields["nb_samples"])});
        } else if (line.rfind("stream|", 0) == 0) {
            // If one stream index is listed twice, the later line replaces the earlier.
            streams[std::atoi(fields["index"].c_str())] = fields;
        }
    }
    // The map yields streams in index order, so result.streams is sorted by index.
    for (auto& [index, fields] : streams) {
        PlayedStream s;
        s.index = index;
        s.type = fields["codec_type"];
        const double sampleRate = Number(fields["sample_rate"]);
        const double frameRate = Ratio(fields["avg_frame_rate"]);
        s.start = std::numeric_limits<double>::infinity();
        for (const Frame& f : frames) {
            // Frames without a timestamp are neither counted nor used for start or end.
            if (f.stream != index || std::isnan(f.at))
                continue;
            // A frame lasts its samples at the stream's rate (audio), or its
            // packet's duration, or one frame at the stream's rate (video).
            double duration = f.duration;
            // For AAC with 1024 samples at 44100 Hz, the duration is about 0.0232 s. For video at
            // "25/1" whose packet duration is N/A, it is 1/25 = 0.04 s.
            if (s.type == "audio" && sampleRate > 0 && !std::isnan(f.samples))
                duration = f.samples / sampleRate;
            else if (std::isnan(duration) && frameRate > 0)
                duration = 1 / frameRate;
            if (std::isnan(duration))
                duration = 0;
            ++s.frames;
            s.start = std::min(s.start, f.at);
            s.end = std::max(s.end, f.at + duration);
        }
        // Resets the infinity left behind when the stream had no usable frames.
        if (s.frames == 0)
            s.start = 0;
        result.streams.push_back(s);
    }
    result.ran = true;
    return result;
}

bool GrabFrameRgb(const std::string& path, double t, int width, int height, std::vector<unsigned char>* rgb)
{
    std::string out;
    // "-ss" before "-i" seeks in the input; std::to_string writes t with six decimals. No scaling
    // is asked for, so the frame keeps the file's own size.
    int rc = RunProgram({"ffmpeg", "-v", "error", "-ss", std::to_string(t), "-i", path, "-frames:v", "1", "-f",
                         "rawvideo", "-pix_fmt", "rgb24", "-"},
                        &out);
    // The check needs the file's real size: 640x360 must give 640*360*3 = 691200 bytes, or the
    // call returns false and rgb is left untouched.
    if (rc != 0 || out.size() != static_cast<size_t>(width) * height * 3)
        return false;
    rgb->assign(out.begin(), out.end());
    return true;
}

}  // namespace qxtest
