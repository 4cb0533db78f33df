// Starts a window program on the X server of $DISPLAY and measures its start,
// for bench/run_idle_bench.sh. Prints one line:
//   pid <n> mapped_ms <ms> visible_ms <ms> cpu_ms <ms>
// mapped_ms: from just before the program's exec to the mapping of its first
// top-level window of at least 100 x 100 pixels; visible_ms: to the first
// drawing into that window after it was mapped (the X damage extension sees
// it); cpu_ms: the user and system time the program had used by then.
//
//   qx_bench_window [--keep] PROGRAM [ARGS...]
// Without --keep the program is ended after the measurement; with it the
// program goes on running (its pid is on the line).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// User and system time of the process and its threads, in milliseconds.
double CpuMs(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields 3 to 13, then utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i)
        fields >> field;
    fields >> utime >> stime;
    return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char* argv[])
{
    int first = 1;
    bool keep = false;
    if (first < argc && std::strcmp(argv[first], "--keep") == 0) {
        keep = true;
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: qx_bench_window [--keep] PROGRAM [ARGS...]\n");
        return 2;
    }

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no damage extension\n");
        return 1;
    }
    xcb_discard_reply(x, xcb_damage_query_version(x, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION).sequence);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_discard_reply(x, xcb_get_input_focus(x).sequence);
    xcb_flush(x);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's own output goes to standard error, so that a reader
        // of the measurement's line is not kept waiting by a kept program.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[first], argv + first);
        _exit(127);
    }
    if (pid < 0)
        return 1;

    // Every new top-level window is watched for drawing from its creation on,
    // so that no drawing after its mapping can be missed.
    std::map<xcb_window_t, double> mapped;  // window, when it was mapped
    double mappedMs = -1, visibleMs = -1;
    while (visibleMs < 0) {
        xcb_generic_event_t* event = xcb_wait_for_event(x);
        if (!event) {
            std::fprintf(stderr, "lost the X server\n");
            kill(pid, SIGKILL);
            return 1;
        }
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
            if (!e->override_redirect) {
                xcb_damage_create(x, xcb_generate_id(x), e->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(x);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (e->event == root && !e->override_redirect)
                mapped.emplace(e->window, MsSince(start));
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            const auto window = mapped.find(e->drawable);
            if (window != mapped.end() && e->geometry.width >= 100 && e->geometry.height >= 100) {
                visibleMs = MsSince(start);
                mappedMs = window->second;
            }
        }
        std::free(event);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "the program ended before its window showed\n");
            return 1;
        }
    }
    const double cpuMs = CpuMs(pid);
    std::printf("pid %d mapped_ms %.1f visible_ms %.1f cpu_ms %.0f\n", int(pid), mappedMs, visibleMs, cpuMs);
    std::fflush(stdout);
    xcb_disconnect(x);
    if (!keep) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return 0;
}
