// Times programs from exec until their first top-level window is mapped on the X server named by
// DISPLAY, taking turns start by start, and reads each one's peak resident memory (VmHWM) once
// its window is up. Prints the medians and the ratios of the first program to each reference.
//
//   startup_bench [--runs N] [--settle MS] PROGRAM REFERENCE...
//
// Each start runs in a fresh temporary working folder with a temporary HOME, so that no saved
// state of an earlier run is read. Every program gets one untimed start first, to warm the caches.
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

struct TStart {
    double Milliseconds = 0;
    long PeakKiB = 0;
};

struct TFreeDeleter {
    void operator()(void* p) const { free(p); }
};
template <class T> using TXcbReply = std::unique_ptr<T, TFreeDeleter>;

class TMapWatcher {
public:
    TMapWatcher() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("cannot connect to the X server named by DISPLAY");
        // The programs started later must not inherit the connection.
        fcntl(xcb_get_file_descriptor(connection_), F_SETFD, FD_CLOEXEC);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // Without a window manager the programs' top-level windows are children of the root,
        // so their MapNotify arrives here.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        TXcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr));
        if (!atom)
            throw std::runtime_error("cannot intern _NET_WM_PID");
        pidAtom_ = atom->atom;
        xcb_flush(connection_);
    }
    ~TMapWatcher() { xcb_disconnect(connection_); }
    TMapWatcher(const TMapWatcher&) = delete;
    TMapWatcher& operator=(const TMapWatcher&) = delete;

    // Drops what arrived while no program was being watched.
    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            free(event);
    }

    // Waits until a window of the process pid is mapped; false on timeout or when the process
    // ends first.
    bool WaitForMap(pid_t pid, std::chrono::milliseconds timeout) {
        const auto deadline = TClock::now() + timeout;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool mine = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                  IsWindowOf(reinterpret_cast<xcb_map_notify_event_t*>(event), pid);
                free(event);
                if (mine)
                    return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
            if (left.count() <= 0 || HasEnded(pid))
                return false;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 50)));
            if (xcb_connection_has_error(connection_))
                throw std::runtime_error("lost the X server");
        }
    }

private:
    static bool HasEnded(pid_t pid) {
        siginfo_t info{};
        // WNOWAIT leaves the ended process to be reaped by the caller.
        return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid;
    }

    bool IsWindowOf(const xcb_map_notify_event_t* map, pid_t pid) {
        if (map->override_redirect)
            return false; // menus and tool tips
        TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, map->window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return false;
        uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
        return static_cast<pid_t>(value) == pid;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
};

long PeakKiBOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

std::filesystem::path MakeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "startup-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

std::optional<TStart> StartOnce(TMapWatcher& watcher, const std::string& program,
                                std::chrono::milliseconds settle) {
    const std::filesystem::path folder = MakeTemporaryFolder();
    watcher.Drain();
    const auto begin = TClock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::optional<TStart> result;
    if (watcher.WaitForMap(pid, std::chrono::seconds(20))) {
        const auto mapped = TClock::now();
        usleep(static_cast<useconds_t>(settle.count() * 1000));
        result = TStart{std::chrono::duration<double, std::milli>(mapped - begin).count(),
                        PeakKiBOf(pid)};
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(folder);
    return result;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TSeries {
    std::string Program;
    std::vector<double> Milliseconds;
    std::vector<double> PeakKiB;
    int Failed = 0;
};

void Print(const TSeries& series) {
    const auto [minMs, maxMs] =
        std::minmax_element(series.Milliseconds.begin(), series.Milliseconds.end());
    std::printf("%-40s median %7.1f ms (min %6.1f, max %6.1f)  VmHWM median %7.1f MiB  "
                "over %zu starts",
                series.Program.c_str(), Median(series.Milliseconds), *minMs, *maxMs,
                Median(series.PeakKiB) / 1024, series.Milliseconds.size());
    if (series.Failed)
        std::printf(", %d without a window", series.Failed);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    int runs = 25;
    long settleMs = 300;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (arg == "--settle" && i + 1 < argc)
            settleMs = std::atol(argv[++i]);
        else
            programs.push_back(std::filesystem::absolute(arg).string());
    }
    if (programs.size() < 2 || runs < 1) {
        std::fprintf(stderr,
                     "usage: startup_bench [--runs N] [--settle MS] PROGRAM REFERENCE...\n");
        return 2;
    }
    try {
        TMapWatcher watcher;
        const std::chrono::milliseconds settle(settleMs);
        std::vector<TSeries> series;
        for (const std::string& program : programs) {
            series.push_back({std::filesystem::path(program).filename().string(), {}, {}, 0});
            StartOnce(watcher, program, settle);
        }
        for (int run = 0; run < runs; ++run)
            for (std::size_t k = 0; k < series.size(); ++k) {
                // Each run starts with another program, so that none always follows the same one.
                const std::size_t which = (k + static_cast<std::size_t>(run)) % series.size();
                if (const auto start = StartOnce(watcher, programs[which], settle)) {
                    series[which].Milliseconds.push_back(start->Milliseconds);
                    series[which].PeakKiB.push_back(static_cast<double>(start->PeakKiB));
                } else {
                    ++series[which].Failed;
                }
            }
        for (const TSeries& s : series)
            if (s.Milliseconds.empty()) {
                std::fprintf(stderr, "%s never mapped a window\n", s.Program.c_str());
                return 1;
            }
        for (const TSeries& s : series)
            Print(s);
        for (std::size_t k = 1; k < series.size(); ++k)
            std::printf("%s / %s: start-up ratio %.2f, peak memory ratio %.2f\n",
                        series[0].Program.c_str(), series[k].Program.c_str(),
                        Median(series[0].Milliseconds) / Median(series[k].Milliseconds),
                        Median(series[0].PeakKiB) / Median(series[k].PeakKiB));
        std::printf("%ld cores\n", sysconf(_SC_NPROCESSORS_ONLN));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
