// Measures conversions through the real worker and the real conversion
// service, and any other command, for bench/run_bench.sh and
// bench/run_queue_bench.sh. Each mode prints one line:
//   wall <seconds> cpu <seconds> peak_rss_kb <kB> [threads <n>] minor_faults <n>
//   switches <n> preempted <n>
// cpu is the user and system time of every process it started; peak_rss_kb is
// the largest peak resident size of any one of them.
//
//   qx_bench_service measure COMMAND [ARGS...]
//       runs the command and waits for it;
//   qx_bench_service worker THREADS SOURCE OUTPUT
//       one Tovo worker converts SOURCE with THREADS engine threads, driven
//       through the job protocol as the window program does;
//   qx_bench_service queue OUTPUT_FOLDER SOURCE...
//       the conversion service converts every SOURCE with its default limits
//       (three at once), from one Start until every row has ended;
//   qx_bench_service idle SECONDS [SOURCE OUTPUT]
//       the CPU time of this process while its conversion service has nothing
//       to do, for SECONDS after its start and, given SOURCE, for SECONDS
//       again after one conversion of SOURCE to OUTPUT has ended; prints
//       "idle_fresh_ms <ms> [idle_after_ms <ms>] seconds <s>" (the CPU of the
//       span, not counting the workers).
// Every conversion: MP4, H.264 2000 kbit/s 1280x720 25 fps, AAC 128 kbit/s
// 44.1 kHz stereo, the settings of qx_bench_convert in run_bench.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>

#include "common/JobCodes.h"
#include "common/JobProtocol.h"
#include "common/ProcessStatusChannel.h"
#include "common/SharedJobChannel.h"
#include "common/ThreadLib.h"
#include "core/CConvertService.h"
#include "core/WorkerThreadCount.h"
#include "platform/ChildProcess.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double CpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void PrintResult(double wall, const rusage& usage, int threads = -1)
{
    std::printf("wall %.3f cpu %.3f peak_rss_kb %ld", wall, CpuSeconds(usage), usage.ru_maxrss);
    if (threads >= 0)
        std::printf(" threads %d", threads);
    // Where CPU time may go besides the work: page faults and context switches.
    std::printf(" minor_faults %ld switches %ld preempted %ld\n", usage.ru_minflt, usage.ru_nvcsw, usage.ru_nivcsw);
}

ConvertJob BenchJob(const std::string& source, const std::string& output)
{
    ConvertJob job;
    job.sourcePath = source;
    job.outputPath = output;
    job.containerKey = "mp4";
    job.extensionKey = "mp4";
    job.video = {"h264", 2000, "25", 1280, 720};
    job.audio = {"mpeg4aac", 2, 128.0f, 44100};
    job.splitDuration = -1;
    job.splitSize = 0;
    return job;
}

std::string ProgramFolder()
{
    return QCoreApplication::applicationDirPath().toStdString();
}

int Measure(char** argv)
{
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return 1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 1;
    PrintResult(Seconds(Clock::now() - start), usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

int Worker(int threads, const std::string& source, const std::string& output)
{
    SharedJobChannel channel;
    if (!channel.CreateOrOpen())
        return 1;
    const auto start = Clock::now();
    ChildProcess worker;
    worker.SetEnvironmentVariable(kWorkerThreadsVariable, std::to_string(threads));
    if (!worker.Spawn(ProgramFolder() + "/Tovo"))
        return 1;
    ProcessStatusChannel status;
    if (!status.CreateOrOpen(worker.Pid()))
        return 1;
    status.WriteProcessId();
    ListFile_Process row;
    row.job = BenchJob(source, output);
    row.pid = worker.Pid();
    if (channel.SendCommand(row, JobCommand_Start) != SendResult_Taken)
        return 1;
    int32_t state = JobState_Idle;
    while (!IsFinalJobState(state)) {
        ProcessStatusBlock block{};
        if (status.ReadReport(100, &block))
            state = block.state;
        else if (worker.HasEnded())
            break;
    }
    worker.WaitForEnd(-1);
    const double wall = Seconds(Clock::now() - start);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    PrintResult(wall, usage, threads);
    return state == JobState_Finished ? 0 : 1;
}

int Queue(const std::string& folder, const std::vector<std::string>& sources)
{
    CConvertService service;
    service.InitService();
    service.SetMaxRunning(3);  // the default "Max Process Number" 2, plus one
    service.StartServiceThreads();
    std::vector<uint32_t> keys;
    for (size_t i = 0; i < sources.size(); ++i) {
        const uint32_t key = static_cast<uint32_t>(i + 1);
        ListFile_Process row;
        row.job = BenchJob(sources[i], folder + "/queue" + std::to_string(i + 1) + ".mp4");
        row.job.status = JobStatus_None;
        row.pid = -1;
        row.state = JobState_Idle;
        service.Queue().AppendRow(key, row);
        keys.push_back(key);
    }
    // What each worker gets while the queue is full.
    const int threads = WorkerThreadCount(static_cast<int32_t>(std::thread::hardware_concurrency()),
                                          std::min<int32_t>(static_cast<int32_t>(sources.size()), 3));
    const auto start = Clock::now();
    auto command = std::make_unique<ServiceCommand>();
    command->keys = keys;
    command->code = JobCommand_Start;
    if (!service.PushCommand(command))
        return 1;
    // When each row was first seen with its worker, and ended.
    std::vector<Clock::time_point> launched(keys.size()), ended(keys.size());
    int finished = 0;
    for (;;) {
        QCoreApplication::processEvents();
        int endedCount = 0;
        finished = 0;
        const auto now = Clock::now();
        for (size_t i = 0; i < keys.size(); ++i) {
            ListFile_Process row;
            service.CopyRow(keys[i], &row);
            // Launched: the row has its worker (or has already ended).
            if (launched[i] == Clock::time_point{} && (row.pid != -1 || IsFinalJobState(row.state)))
                launched[i] = now;
            if (IsFinalJobState(row.state)) {
                ++endedCount;
                if (ended[i] == Clock::time_point{})
                    ended[i] = now;
            }
            finished += row.state == JobState_Finished ? 1 : 0;
        }
        if (endedCount == static_cast<int>(keys.size()))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double wall = Seconds(Clock::now() - start);
    // Idle slots: from the Start to the first launch, and from each ended
    // row to the launch of the row that took its slot (rows 4 to 9 with
    // three slots, taken in the order the rows ended).
    std::vector<Clock::time_point> endOrder(ended);
    std::sort(endOrder.begin(), endOrder.end());
    std::vector<double> gaps;
    for (size_t i = 3; i < keys.size(); ++i)
        gaps.push_back(Seconds(launched[i] - endOrder[i - 3]) * 1000.0);
    std::sort(gaps.begin(), gaps.end());
    std::printf("first_launch_ms %.0f", Seconds(*std::min_element(launched.begin(), launched.end()) - start) * 1000.0);
    if (!gaps.empty())
        std::printf(" slot_gap_median_ms %.0f slot_gap_max_ms %.0f", gaps[gaps.size() / 2], gaps.back());
    std::printf("\n");
    service.ShutdownService();
    // The workers end once their final reports were read; their figures
    // count once they have been reaped.
    for (int i = 0; i < 100 && service.LiveWorkerEntries() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    PrintResult(wall, usage, threads);
    return finished == static_cast<int>(keys.size()) ? 0 : 1;
}

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// This process's CPU time over `seconds` in which its main thread sleeps
// (the service posts to no window here).
double IdleCpuMs(int seconds)
{
    const double before = ProcessCpuMs();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return ProcessCpuMs() - before;
}

int Idle(int seconds, const std::string& source, const std::string& output)
{
    CConvertService service;
    service.InitService();
    service.SetMaxRunning(3);
    service.StartServiceThreads();
    std::printf("idle_fresh_ms %.1f", IdleCpuMs(seconds));
    std::fflush(stdout);
    int result = 0;
    if (!source.empty()) {
        {
            ListFile_Process row;
            row.job = BenchJob(source, output);
            row.job.status = JobStatus_None;
            row.pid = -1;
            row.state = JobState_Idle;
            service.Queue().AppendRow(1, row);
        }
        auto command = std::make_unique<ServiceCommand>();
        command->keys = {1};
        command->code = JobCommand_Start;
        if (!service.PushCommand(command))
            return 1;
        ListFile_Process row;
        while (service.CopyRow(1, &row) && !IsFinalJobState(row.state))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The window messages of the ended row go out within two seconds.
        while (service.LiveWorkerEntries() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        IdleCpuMs(2);
        result = row.state == JobState_Finished ? 0 : 1;
        std::printf(" idle_after_ms %.1f", IdleCpuMs(seconds));
    }
    std::printf(" seconds %d\n", seconds);
    service.ShutdownService();
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    // Named objects apart from any window program of this user.
    setenv("QUILLEX_IPC_NAMESPACE", ("qxbench" + std::to_string(getpid())).c_str(), 1);
    QCoreApplication app(argc, argv);
    ThreadLibStartup(ThreadLibBucketCount);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "measure" && argc > 2)
        return Measure(argv + 2);
    if (mode == "worker" && argc == 5)
        return Worker(std::atoi(argv[2]), argv[3], argv[4]);
    if (mode == "queue" && argc > 3)
        return Queue(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (mode == "idle" && (argc == 3 || argc == 5))
        return Idle(std::atoi(argv[2]), argc == 5 ? argv[3] : "", argc == 5 ? argv[4] : "");
    std::fprintf(stderr,
                 "usage: %s measure COMMAND [ARGS...]\n"
                 "       %s worker THREADS SOURCE OUTPUT\n"
                 "       %s queue OUTPUT_FOLDER SOURCE...\n"
                 "       %s idle SECONDS [SOURCE OUTPUT]\n",
                 argv[0], argv[0], argv[0], argv[0]);
    return 2;
}
