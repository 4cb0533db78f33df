// Composing the failure sentences: the quoted path, FFmpeg's or the file
// system's own reason, and the default sentence for a bare result code.
#include "engine/FailureReason.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

extern "C" {
#include <libavutil/error.h>
}

namespace {

// Every sentence built here begins with this text.
const char kPrefix[] = "Conversion failed: ";

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Trace: "...could not open the input file \"a.mp4\"" with the reason "No such file or directory"
// becomes "...\"a.mp4\": No such file or directory."; an empty reason only adds the period.
std::string WithReason(std::string sentence, const std::string& reason)
{
    if (!reason.empty())
        sentence += ": " + reason;
    return sentence + ".";
}

// What the file system says of a source that could not be opened: the
// reason it cannot be looked at, or that it is no regular file.
std::string SourceState(const std::string& path)
{
    // When stat fails, errno's text is the reason; a regular file gives no reason, and the
    // sentence then ends without one.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    return {};
}

}  // namespace

// A non-negative value is no error and gives the empty text. When av_strerror knows no text, the
// bare number is used, as in "error -12345".
std::string SystemReason(int averror)
{
    if (averror >= 0)
        return {};
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(averror, text, sizeof text) < 0)
        return "error " + std::to_string(averror);
    return text;
}

std::string InputFailureReason(const char* action, const std::string& path, int averror)
{
    return WithReason(std::string(kPrefix) + "could not " + action + " the input file " + Quoted(path),
                      SystemReason(averror));
}

std::string OutputFailureReason(const char* action, const std::string& path, int averror)
{
    // A bare name such as "out.mp4" has no parent folder, so the current directory is named in its
    // place.
    const std::filesystem::path file(path);
    std::string folder = file.parent_path().string();
    if (folder.empty())
        folder = std::filesystem::current_path().string();
    return WithReason(std::string(kPrefix) + "could not " + action + " the output file " +
                          Quoted(file.filename().string()) + " in the folder " + Quoted(folder),
                      SystemReason(averror));
}

// The long name follows in parentheses only when FFmpeg gives one; only the file name of the path
// is quoted.
std::string MuxerRefusalReason(const std::string& formatName, const std::string& formatLongName,
                               const std::string& what, const std::string& path, int averror)
{
    std::string format = "the output format " + Quoted(formatName);
    if (!formatLongName.empty())
        format += " (" + formatLongName + ")";
    return WithReason(std::string(kPrefix) + format + " refused " + what + " of the output file " +
                          Quoted(std::filesystem::path(path).filename().string()),
                      SystemReason(averror));
}

// Trace with the role "video encoder", the name "libx264" and the action "could not be opened"
// gives "Conversion failed: the video encoder \"libx264\" could not be opened", then the reason.
// An empty name is left out together with its quotes.
std::string CodecFailureReason(const std::string& role, const std::string& name, const char* action, int averror)
{
    std::string sentence = std::string(kPrefix) + "the " + role;
    if (!name.empty())
        sentence += " " + Quoted(name);
    return WithReason(sentence + " " + action, SystemReason(averror));
}

std::string NoPacketReason(const std::string& inputPath)
{
    return std::string(kPrefix) + "not a single packet of the input file " + Quoted(inputPath) + " could be converted.";
}

// With no outputs the sentence ends after "cut off". Otherwise the outputs follow, quoted and
// separated by commas, and the ending takes the singular or plural form by their count.
std::string CutOffReason(const std::string& inputPath, const std::vector<std::string>& outputs)
{
    std::string sentence = std::string(kPrefix) + "the input file " + Quoted(inputPath) +
                           " ends before the end its container states (it is cut off)";
    if (outputs.empty())
        return sentence + ".";
    sentence += "; what could be read was written out properly to ";
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (i > 0)
            sentence += ", ";
        sentence += Quoted(outputs[i]);
    }
    return sentence + (outputs.size() == 1 ? ", which is kept." : ", which are kept.");
}

// Codes match EngineFailure's; -1 is what Convert uses for running out of memory. Code 0 asks the
// file system why the source failed. Codes 5 and 6, and any code not listed, fall to the bare
// "failure code N." sentence.
std::string DefaultFailureReason(int code, const ConvertJob& job)
{
    const std::string input = Quoted(job.sourcePath);
    const std::string prefix = kPrefix;
    switch (code) {
    case -1: return prefix + "the engine ran out of memory.";
    case 0:
        return WithReason(prefix + "the input file " + input + " cannot be opened or converted",
                          SourceState(job.sourcePath));
    case 1:
        return prefix + "a conversion step for the output file " + Quoted(job.outputPath) +
               " could not be set up or carried out (the error above names it).";
    case 2: return prefix + "the stream mappings do not match the output streams.";
    case 3: return prefix + "an output stream finds no stream of its kind in the input file " + input + ".";
    case 4: return prefix + "a stream of the input file " + input + " is of a kind that cannot be copied.";
    case 7: return prefix + "the two-pass statistics file cannot be written.";
    case 8: return prefix + "the two-pass statistics file cannot be read.";
    case 9: return prefix + "the two-pass statistics do not fit in memory.";
    case 10: return prefix + "no encoder is available for an output stream.";
    case 11: return prefix + "an encoder refuses its settings (bit rate, sample rate, frame size or the like).";
    case 12: return prefix + "no decoder is available for a stream of the input file " + input + ".";
    case 13: return prefix + "a decoder for the input file " + input + " cannot be opened.";
    case 14: return prefix + "the input file " + input + " has no video stream, and the output needs one.";
    default: return prefix + "failure code " + std::to_string(code) + ".";
    }
}
