// What the Patient Monitor's animation costs: process CPU seconds per wall second, for the
// animated monitor and for an empty window woken by the same timer, one after the other in
// one process. Run it under Xvfb (xvfb-run -a) to include drawing to a display, or with
// QT_QPA_PLATFORM=offscreen. Argument: seconds per measurement (default 10).

#include "app/patient_monitor_window.h"
#include "support/clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// CPU seconds of this process per wall second while the event loop runs for `seconds`.
double cpu_share(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    const std::clock_t cpu_start = std::clock();
    wall.start();
    loop.exec();
    const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    return cpu / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
}

tarn::MonitorFeed live_patient() {
    tarn::MonitorFeed feed;
    feed.visible = true;
    feed.live = true;
    feed.state = {{"pulse", 96}, {"systolic", 128},       {"diastolic", 84}, {"spo2", 95},
                  {"etco2", 38}, {"ecg", "Sinus Rhythm"}, {"resp_rate", 18}, {"temperature", 98.6}};
    return feed;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    tarn::SteadyClock clock;

    tarn::PatientMonitorWindow monitor(clock, nullptr, {}, nullptr);
    monitor.resize(1280, 720);
    monitor.show_feed(live_patient());
    monitor.show();
    cpu_share(1.0); // settle: first layout, fonts, the first full paint
    const double animated = cpu_share(seconds);
    const int interval = monitor.frame_interval_ms();
    monitor.hide();
    const double hidden = cpu_share(seconds / 2);

    QWidget empty;
    empty.resize(1280, 720);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &empty, [] {});
    empty.show();
    timer.start(interval);
    cpu_share(1.0);
    const double floor = cpu_share(seconds);

    std::printf("platform %s, frame every %d ms, %.0f s each\n",
                qPrintable(QGuiApplication::platformName()), interval, seconds);
    std::printf("%-44s %6.2f %% of one core\n", "animated patient monitor, 1280 x 720",
                100 * animated);
    std::printf("%-44s %6.2f %% of one core\n", "empty window, same timer", 100 * floor);
    std::printf("%-44s %6.2f %% of one core\n", "patient monitor hidden", 100 * hidden);
    std::printf("%-44s %6.2f %% of one core (target: at most 5 %%)\n", "monitor less floor",
                100 * (animated - floor));
    return 0;
}
