// Running a program and reading its output, ffprobe's flat output parsed into
// format and stream fields, and one frame grabbed as RGB with ffmpeg.
#include "Probe.h"

#include <charconv>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qxtest {

int RunProgram(const std::vector<std::string>& argv, std::string* out)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return -1;
    }
    char buf[65536];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
        if (out)
            out->append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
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
    std::from_chars(v.data(), v.data() + v.size(), r);
    return r;
}

double ProbeStream::Double(const std::string& key) const
{
    std::string v = Get(key);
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
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), r);
    return r;
}

const ProbeStream* ProbeResult::First(const std::string& type) const
{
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
    int rc = RunProgram({"ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "flat", path}, &out);
    if (rc != 0)
        return result;
    size_t pos = 0;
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
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (key.rfind("format.", 0) == 0) {
            result.format[key.substr(7)] = value;
        } else if (key.rfind("streams.stream.", 0) == 0) {
            std::string rest = key.substr(15);
            size_t dot = rest.find('.');
            if (dot == std::string::npos)
                continue;
            size_t index = std::stoul(rest.substr(0, dot));
            if (result.streams.size() <= index)
                result.streams.resize(index + 1);
            result.streams[index].fields[rest.substr(dot + 1)] = value;
        }
    }
    result.ok = true;
    return result;
}

bool GrabFrameRgb(const std::string& path, double t, int width, int height, std::vector<unsigned char>* rgb)
{
    std::string out;
    int rc = RunProgram({"ffmpeg", "-v", "error", "-ss", std::to_string(t), "-i", path, "-frames:v", "1", "-f",
                         "rawvideo", "-pix_fmt", "rgb24", "-"},
                        &out);
    if (rc != 0 || out.size() != static_cast<size_t>(width) * height * 3)
        return false;
    rgb->assign(out.begin(), out.end());
    return true;
}

}  // namespace qxtest
