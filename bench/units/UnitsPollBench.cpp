// Polling several units on one line: the whole window against the simulator serving N units on
// one pseudo-terminal, the RealTimeData page shown. For N = 1 and N = 8 (or the counts given on
// the command line) it polls for a while and prints
//  - the circle's period, and for each unit how often its values were refreshed, in circles: with
//    N units listed each unit's values come every N circles;
//  - the process's CPU time per second of polling, and its ratio to the one-unit figure.
//
//   units_bench [SECONDS_PER_UNIT] [COUNT ...]
//
// SECONDS_PER_UNIT (default 6) is the polling time per listed unit, so every unit sees a few of
// its turns. A figure, not a test: run it on a quiet machine.
#include "app/PortComboBox.h"
#include "app/TForm1.h"
#include "link/UserMessage.h"
#include "realtime/LiveDataModel.h"
#include "session/ControllerSession.h"
#include "session/LineUnits.h"
#include "support/SimulatorProcess.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

using namespace climate;
using Clock = std::chrono::steady_clock;

namespace {

class DiscardBoxes : public link::MessagePresenter {
public:
    void show(const link::UserMessage& /*message*/, std::function<void()> /*onClosed*/) override {}
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Stamps the measurements (the circle's last step) of one unit as they arrive.
class Refreshes final : public realtime::LiveDataListener {
public:
    void groupDecoded(realtime::LiveGroup group, const realtime::LiveData& /*live*/,
                      realtime::LiveClock::time_point /*arrived*/) override {
        if (group == realtime::LiveGroup::Measurements) {
            times.push_back(Clock::now());
        }
    }
    std::vector<Clock::time_point> times;
};

struct Figures {
    int units = 0;
    double circleMs = 0;
    double refreshCircles = 0; // mean, over the units, of the refresh period in circles
    double worstDeviation = 0; // the unit furthest from `units` circles, as a fraction
    double cpuPerSecond = 0;
};

double meanPeriodMs(const std::vector<Clock::time_point>& times) {
    if (times.size() < 2) {
        return 0;
    }
    return std::chrono::duration<double, std::milli>(times.back() - times.front()).count() /
           static_cast<double>(times.size() - 1);
}

bool measure(int count, int secondsPerUnit, Figures& figures) {
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    SimulatorProcess simulator;
    QStringList arguments;
    if (count > 1) {
        arguments << QStringLiteral("--address") << QStringLiteral("1-%1").arg(count);
    }
    if (!simulator.start(arguments)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(simulator.diagnostics()));
        return false;
    }
    bool ok = false;
    {
        auto form = std::make_unique<app::TForm1>(QStringList{simulator.portName()},
                                                  std::make_unique<DiscardBoxes>(), [](int) {});
        session::LineUnits& units = form->session().units();
        std::vector<session::LineUnit> list;
        for (int address = 1; address <= count; ++address) {
            list.push_back({address, {}});
        }
        units.setUnits(list);

        std::map<int, Refreshes> refreshes;
        form->session().live().model().subscribe(refreshes[1]);
        for (int address = 2; address <= count; ++address) {
            units.unitModel(address)->subscribe(refreshes[address]);
        }
        auto* ports = form->findChild<app::PortComboBox*>(QStringLiteral("rdCOM"));
        ports->setCurrentIndex(ports->findText(simulator.portName()));
        auto* open = form->findChild<QPushButton*>(QStringLiteral("Button1"));
        open->click();
        if (open->text() == QStringLiteral("Close")) {
            form->findChild<QTabWidget*>(QStringLiteral("Data"))->setCurrentIndex(1);
            // Two rounds first, so that every figure comes from a running rotation.
            QTest::qWait(2 * count * 1300);
            for (auto& [address, seen] : refreshes) {
                seen.times.clear();
            }
            const double cpuBefore = cpuSeconds();
            const Clock::time_point start = Clock::now();
            QTest::qWait(secondsPerUnit * count * 1000);
            const double wall = std::chrono::duration<double>(Clock::now() - start).count();
            figures.cpuPerSecond = (cpuSeconds() - cpuBefore) / wall;

            // Every unit's refreshes, and the circle: any unit's refresh ends one.
            std::vector<Clock::time_point> circles;
            double sum = 0;
            double worst = 0;
            bool everyUnit = true;
            for (auto& [address, seen] : refreshes) {
                circles.insert(circles.end(), seen.times.begin(), seen.times.end());
                everyUnit = everyUnit && seen.times.size() >= 2;
            }
            std::sort(circles.begin(), circles.end());
            figures.units = count;
            figures.circleMs = meanPeriodMs(circles);
            for (auto& [address, seen] : refreshes) {
                const double inCircles = meanPeriodMs(seen.times) / figures.circleMs;
                sum += inCircles;
                worst = std::max(worst, std::abs(inCircles - count) / count);
            }
            figures.refreshCircles = sum / static_cast<double>(refreshes.size());
            figures.worstDeviation = worst;
            ok = everyUnit && figures.circleMs > 0;
            if (!everyUnit) {
                std::fprintf(stderr, "a unit was refreshed less than twice\n");
            }
        } else {
            std::fprintf(stderr, "the port did not open\n");
        }
        form->session().live().model().unsubscribe(refreshes[1]);
        for (int address = 2; address <= count; ++address) {
            units.unitModel(address)->unsubscribe(refreshes[address]);
        }
    }
    simulator.stop();
    QDir::setCurrent(previous);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const int secondsPerUnit = arguments.isEmpty() ? 6 : arguments.front().toInt();
    std::vector<int> counts;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        counts.push_back(arguments.at(i).toInt());
    }
    if (counts.empty()) {
        counts = {1, 8};
    }
    std::vector<Figures> all;
    for (const int count : counts) {
        Figures figures;
        if (!measure(count, secondsPerUnit, figures)) {
            return 1;
        }
        all.push_back(figures);
    }
    std::printf("%6s %10s %16s %14s %12s %10s\n", "units", "circle ms", "refresh circles",
                "worst off", "CPU s/s", "CPU ratio");
    for (const Figures& figures : all) {
        std::printf("%6d %10.0f %16.2f %13.1f%% %12.4f %10.2f\n", figures.units, figures.circleMs,
                    figures.refreshCircles, 100 * figures.worstDeviation, figures.cpuPerSecond,
                    figures.cpuPerSecond / all.front().cpuPerSecond);
    }
    return 0;
}
