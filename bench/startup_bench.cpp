// Process start to the first painted frame of the window: the program is spawned with
// --exit-after-first-frame on the offscreen platform and timed until it reports the frame.
// A bare QApplication that paints one widget is the floor: what any Qt Widgets program pays.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Spawns `argv` with `extraEnv` on top of ours and returns the seconds until it writes `mark`
// on its standard output; -1 when it exits without it.
double secondsToMark(std::vector<std::string> argv, const std::vector<std::string>& extraEnv,
                     const char* mark) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> env = extraEnv;
    for (char** at = environ; *at; ++at)
        env.emplace_back(*at);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);

    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    double seconds = -1;
    if (spawned == 0) {
        std::string seen;
        char buffer[256];
        ssize_t got = 0;
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
            seen.append(buffer, static_cast<std::size_t>(got));
            if (seen.find(mark) != std::string::npos) {
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(pipeFds[0]);
    return seconds;
}

// The program with its own data folders under `home`, so the user's real ones are never
// touched; the seconds to its first frame, -1 when it ends without one.
double programFirstFrame(const QTemporaryDir& home) {
    const std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen",
        "HOME=" + home.path().toStdString(),
        "XDG_DATA_HOME=" + home.filePath("data").toStdString(),
        "XDG_CONFIG_HOME=" + home.filePath("config").toStdString(),
    };
    return secondsToMark({ZELMOR_APP_PATH, "--exit-after-first-frame"}, env, "first-frame");
}

double bareWidgetFirstFrame() {
    return secondsToMark({"/proc/self/exe", "--bare-widget"}, {"QT_QPA_PLATFORM=offscreen"},
                         "first-frame");
}

void BM_ProgramStartToFirstFrame(benchmark::State& state) {
    QTemporaryDir home;
    for (auto _ : state) {
        const double seconds = programFirstFrame(home);
        if (seconds < 0) {
            state.SkipWithError("the program ended without painting a frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProgramStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareQtWidgetFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = bareWidgetFirstFrame();
        if (seconds < 0) {
            state.SkipWithError("the bare widget did not paint");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_BareQtWidgetFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The two side by side: each iteration starts the program, then the bare widget. This VM's
// speed drifts between phases, by a fifth and more, within seconds: a series of one and then a
// series of the other can land in different phases, and so can the two starts of one pair. The
// drift only ever adds time, so the fastest start of each side is the figure least moved by it,
// and their ratio is the one to compare with the goal.
void BM_FirstFrameAgainstBareWidget(benchmark::State& state) {
    QTemporaryDir home;
    double fastestProgram = 0;
    double fastestBare = 0;
    for (auto _ : state) {
        const double program = programFirstFrame(home);
        const double bare = bareWidgetFirstFrame();
        if (program < 0 || bare <= 0) {
            state.SkipWithError("a start ended without painting a frame");
            return;
        }
        state.SetIterationTime(program);
        fastestProgram = fastestProgram > 0 ? std::min(fastestProgram, program) : program;
        fastestBare = fastestBare > 0 ? std::min(fastestBare, bare) : bare;
    }
    state.counters["program_fastest_ms"] = fastestProgram * 1e3;
    state.counters["bare_fastest_ms"] = fastestBare * 1e3;
    state.counters["ratio"] = fastestBare > 0 ? fastestProgram / fastestBare : 0;
}
BENCHMARK(BM_FirstFrameAgainstBareWidget)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// The floor: one plain widget in a bare application, quitting after its first paint.
int bareWidget(int argc, char** argv) {
    QApplication app(argc, argv);
    struct Probe : QWidget {
        void paintEvent(QPaintEvent*) override {
            if (done)
                return;
            done = true;
            QTimer::singleShot(0, qApp, [] {
                std::fputs("first-frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        bool done = false;
    } widget;
    widget.resize(1280, 720);
    widget.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-widget") == 0)
        return bareWidget(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
