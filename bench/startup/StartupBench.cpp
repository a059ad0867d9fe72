// Times programs from exec until their first top-level window on the X server named by DISPLAY
// is mapped, and until that window's first complete paint: the earliest moment after which its
// pixels no longer change, seen through the DAMAGE extension and read back with GetImage after
// every change, once the window has been quiet for the settle time. Takes turns start by start
// and reads each one's peak resident memory (VmHWM) once its window is quiet. Prints the medians
// and the ratios of the first program to each reference, to the paint and to the map.
//
//   startup_bench [--runs N] [--settle MS] PROGRAM REFERENCE...
//
// Each start runs in a fresh temporary working folder with a temporary HOME, so that no saved
// state of an earlier run is read. Every program gets one untimed start first, to warm the caches.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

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
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

struct TStart {
    double MapMilliseconds = 0;
    double PaintMilliseconds = 0;
    long PeakKiB = 0;
};

struct TFreeDeleter {
    void operator()(void* p) const { free(p); }
};
template <class T> using TXcbReply = std::unique_ptr<T, TFreeDeleter>;

class TPaintWatcher {
public:
    TPaintWatcher() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("cannot connect to the X server named by DISPLAY");
        // The programs started later must not inherit the connection.
        fcntl(xcb_get_file_descriptor(connection_), F_SETFD, FD_CLOEXEC);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (damage == nullptr || !damage->present)
            throw std::runtime_error("the X server has no DAMAGE extension");
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_xfixes_query_version_reply(connection_,
                                            xcb_xfixes_query_version(connection_, 5, 0), nullptr));
        free(xcb_damage_query_version_reply(connection_,
                                            xcb_damage_query_version(connection_, 1, 1), nullptr));
        // Without a window manager the programs' top-level windows are children of the root,
        // so their CreateNotify and MapNotify arrive here.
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
    ~TPaintWatcher() { xcb_disconnect(connection_); }
    TPaintWatcher(const TPaintWatcher&) = delete;
    TPaintWatcher& operator=(const TPaintWatcher&) = delete;

    // Drops what arrived while no program was being watched.
    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            free(event);
        for (const auto& [window, damage] : damages_)
            xcb_damage_destroy(connection_, damage);
        damages_.clear();
        xcb_flush(connection_);
    }

    struct TTimes {
        TClock::time_point Mapped;
        TClock::time_point Painted;
    };

    // Waits until a window of the process pid is mapped and then quiet for `settle`; false on
    // timeout or when the process ends first.
    std::optional<TTimes> WaitForPaint(pid_t pid, std::chrono::milliseconds timeout,
                                       std::chrono::milliseconds settle) {
        const auto deadline = TClock::now() + timeout;
        xcb_window_t window = XCB_NONE;
        TTimes times;
        TClock::time_point lastChange;
        // Each change of the window's pixels, with the time its damage arrived.
        std::vector<std::pair<TClock::time_point, std::string>> seen;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const auto now = TClock::now();
                const uint8_t type = event->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    // Watched from its creation, so that no paint after the map is missed.
                    const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                    if (!created->override_redirect)
                        Watch(created->window);
                } else if (type == XCB_MAP_NOTIFY && window == XCB_NONE) {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (!map->override_redirect && IsWindowOf(map->window, pid)) {
                        window = map->window;
                        times.Mapped = now;
                        lastChange = now;
                        seen.emplace_back(now, Pixels(window));
                    }
                } else if (type == damageEvent_) {
                    const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                    xcb_damage_subtract(connection_, damage->damage, XCB_NONE, XCB_NONE);
                    if (damage->drawable == window) {
                        lastChange = now;
                        seen.emplace_back(now, Pixels(window));
                    }
                }
                free(event);
            }
            if (window != XCB_NONE && TClock::now() - lastChange >= settle) {
                // The first complete paint: the first of the changes that show the final pixels.
                const std::string final = Pixels(window);
                times.Painted = lastChange;
                for (const auto& [when, pixels] : seen)
                    if (pixels == final) {
                        times.Painted = when;
                        break;
                    }
                return times;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
            if (left.count() <= 0 || HasEnded(pid))
                return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 10)));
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

    void Watch(xcb_window_t window) {
        const xcb_damage_damage_t damage = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        damages_[window] = damage;
        xcb_flush(connection_);
    }

    // The window's pixels as the X server holds them now, with its size.
    std::string Pixels(xcb_window_t window) {
        TXcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        if (!geometry)
            return {};
        TXcbReply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              geometry->width, geometry->height, ~0u),
                                nullptr));
        if (!image)
            return {};
        std::string pixels =
            std::to_string(geometry->width) + "x" + std::to_string(geometry->height) + ":";
        pixels.append(reinterpret_cast<const char*>(xcb_get_image_data(image.get())),
                      static_cast<std::size_t>(xcb_get_image_data_length(image.get())));
        return pixels;
    }

    bool IsWindowOf(xcb_window_t window, pid_t pid) {
        TXcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return false;
        uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
        return static_cast<pid_t>(value) == pid;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
    uint8_t damageEvent_ = 0;
    std::map<xcb_window_t, xcb_damage_damage_t> damages_;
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

std::optional<TStart> StartOnce(TPaintWatcher& watcher, const std::string& program,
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
    if (const auto times = watcher.WaitForPaint(pid, std::chrono::seconds(20), settle)) {
        const auto ms = [&](TClock::time_point t) {
            return std::chrono::duration<double, std::milli>(t - begin).count();
        };
        result = TStart{ms(times->Mapped), ms(times->Painted), PeakKiBOf(pid)};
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
    std::vector<double> MapMilliseconds;
    std::vector<double> PaintMilliseconds;
    std::vector<double> PeakKiB;
    int Failed = 0;
};

void Print(const TSeries& series) {
    const auto [minMs, maxMs] =
        std::minmax_element(series.PaintMilliseconds.begin(), series.PaintMilliseconds.end());
    std::printf("%-30s paint median %7.1f ms (min %6.1f, max %6.1f), map median %7.1f ms, "
                "VmHWM median %6.1f MiB, over %zu starts",
                series.Program.c_str(), Median(series.PaintMilliseconds), *minMs, *maxMs,
                Median(series.MapMilliseconds), Median(series.PeakKiB) / 1024,
                series.PaintMilliseconds.size());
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
        TPaintWatcher watcher;
        const std::chrono::milliseconds settle(settleMs);
        std::vector<TSeries> series;
        for (const std::string& program : programs) {
            series.push_back({std::filesystem::path(program).filename().string(), {}, {}, {}, 0});
            StartOnce(watcher, program, settle);
        }
        for (int run = 0; run < runs; ++run)
            for (std::size_t k = 0; k < series.size(); ++k) {
                // Each run starts with another program, so that none always follows the same one.
                const std::size_t which = (k + static_cast<std::size_t>(run)) % series.size();
                if (const auto start = StartOnce(watcher, programs[which], settle)) {
                    series[which].MapMilliseconds.push_back(start->MapMilliseconds);
                    series[which].PaintMilliseconds.push_back(start->PaintMilliseconds);
                    series[which].PeakKiB.push_back(static_cast<double>(start->PeakKiB));
                } else {
                    ++series[which].Failed;
                }
            }
        for (const TSeries& s : series)
            if (s.PaintMilliseconds.empty()) {
                std::fprintf(stderr, "%s never mapped a window\n", s.Program.c_str());
                return 1;
            }
        for (const TSeries& s : series)
            Print(s);
        for (std::size_t k = 1; k < series.size(); ++k)
            std::printf("%s / %s: to the first paint %.2f, to the map %.2f, peak memory %.2f\n",
                        series[0].Program.c_str(), series[k].Program.c_str(),
                        Median(series[0].PaintMilliseconds) / Median(series[k].PaintMilliseconds),
                        Median(series[0].MapMilliseconds) / Median(series[k].MapMilliseconds),
                        Median(series[0].PeakKiB) / Median(series[k].PeakKiB));
        std::printf("%ld cores\n", sysconf(_SC_NPROCESSORS_ONLN));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
