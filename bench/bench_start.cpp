// The game's start against a bare Qt window with the launcher's controls
// (bench/reference_launcher.cpp): the time from the process's start to its first window mapped
// on the display, for each program in turn on one private X server, so that a busy machine
// slows both alike. Prints each program's median, minimum and maximum and the ratio of the
// medians, game over reference. Figures are printed, never judged.
//
//   bench_start KIVO REFERENCE [--rounds N]    (N: 15 by default, after one round not counted)
//
// "Start" is the moment just before the process is spawned; "mapped" the MapNotify the X
// server sends for the program's first top-level window (the harness listens on the root
// window with SubstructureNotify, so the event comes from the server itself, not from a poll).
// No window manager runs: the window maps as the program asks. Each program runs with its
// own empty settings folder, listens on a free port, and asks no router and nobody on the
// network (KIVO_NO_PORT_MAPPING=1, KIVO_DISCOVERY_PORT=0); it is ended with SIGTERM once mapped.
//
// Needs Xvfb.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            int keepFd = -1) {
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
  for (const std::string& e : extraEnv) envText.push_back(e);
  std::vector<char*> argv;
  std::vector<char*> envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  posix_spawn_file_actions_adddup2(&actions, devNull, 1);
  posix_spawn_file_actions_adddup2(&actions, devNull, 2);
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(devNull);
  if (error != 0) {
    std::fprintf(stderr, "bench_start: cannot start %s: %s\n", argv[0], std::strerror(error));
    std::exit(1);
  }
  return pid;
}

// Ends pid: SIGTERM, then SIGKILL after 5 s.
void End(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct Display {
  pid_t server = -1;
  std::string name;
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;

  // A private Xvfb on a random free display number, ready for clients.
  void Start() {
    std::mt19937 pick(std::random_device{}());
    for (int attempt = 0; attempt < 20; ++attempt) {
      const int n = 200 + static_cast<int>(pick() % 800);
      char text[32];
      std::snprintf(text, sizeof text, "/tmp/.X%d-lock", n);
      if (access(text, F_OK) == 0) continue;
      int ready[2];
      if (pipe(ready) != 0) break;
      std::snprintf(text, sizeof text, ":%d", n);
      name = text;
      server = Spawn({"/usr/bin/Xvfb", name, "-displayfd", "3", "-noreset", "-nolisten", "tcp",
                      "-screen", "0", "1024x768x24"},
                     {}, ready[1]);
      close(ready[1]);
      pollfd p{ready[0], POLLIN, 0};
      char number[16] = {};
      const bool up = poll(&p, 1, 10000) == 1 && read(ready[0], number, sizeof number - 1) > 0;
      close(ready[0]);
      if (up) {
        connection = xcb_connect(name.c_str(), nullptr);
        if (xcb_connection_has_error(connection) == 0) break;
        xcb_disconnect(connection);
        connection = nullptr;
      }
      End(server);
      server = -1;
    }
    if (connection == nullptr) {
      std::fprintf(stderr, "bench_start: no Xvfb display could be started\n");
      std::exit(1);
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
  }

  // Waits up to `seconds` for a top-level window (not an override-redirect popup) to be mapped.
  bool AwaitMap(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                            !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
        std::free(event);
        if (mapped) return true;
      }
      pollfd p{xcb_get_file_descriptor(connection), POLLIN, 0};
      poll(&p, 1, 5);
    }
    return false;
  }

  void Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
  }

  ~Display() {
    if (connection != nullptr) xcb_disconnect(connection);
    if (server > 0) End(server);
  }
};

struct Program {
  const char* label;
  std::string path;
  std::vector<double> ms;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_start KIVO REFERENCE [--rounds N]\n");
    return 2;
  }
  int rounds = 15;
  for (int i = 3; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  char folder[] = "/tmp/bench_start.XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  Display display;
  display.Start();
  std::vector<Program> programs = {{"kivo", argv[1], {}}, {"reference", argv[2], {}}};
  const std::string home = folder;
  const std::vector<std::string> env = {
      "DISPLAY=" + display.name, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home,
      "XDG_RUNTIME_DIR=" + home, "KIVO_PORT=0",         "KIVO_NO_PORT_MAPPING=1",
      "KIVO_DISCOVERY_PORT=0",
  };
  for (int round = 0; round <= rounds; ++round) {
    for (Program& p : programs) {
      // A fresh settings file each time: what the player's first start finds.
      const std::string settings = home + "/Omtu/Kivo.conf";
      unlink(settings.c_str());
      display.Drain();
      const auto start = Clock::now();
      const pid_t pid = Spawn({p.path}, env);
      const bool mapped = display.AwaitMap(20);
      const double ms = Ms(Clock::now() - start);
      End(pid);
      if (!mapped) {
        std::fprintf(stderr, "bench_start: %s mapped no window within 20 s\n", p.label);
        return 1;
      }
      if (round > 0) p.ms.push_back(ms);  // the first round only warms the caches
    }
  }
  std::printf("start to first window mapped, %d rounds alternated on %s (ms):\n", rounds,
              display.name.c_str());
  for (const Program& p : programs) {
    std::printf("  %-9s median %6.1f  min %6.1f  max %6.1f\n", p.label, Median(p.ms),
                *std::min_element(p.ms.begin(), p.ms.end()),
                *std::max_element(p.ms.begin(), p.ms.end()));
  }
  std::printf("ratio kivo/reference (medians): %.2f\n",
              Median(programs[0].ms) / Median(programs[1].ms));
  const std::string cleanup = "rm -rf '" + home + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
