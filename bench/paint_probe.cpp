// A Qt plugin that the start-up benchmark loads into the program it measures
// (QT_QPA_GENERIC_PLUGINS=calcpaintprobe), so the program itself carries no measuring code.
// When the expected number of top-level windows has had its first paint, it prints
//   probe app_ns=<when the application object was made> painted_ns=<then> rss_kb=<VmRSS>
// (CLOCK_MONOTONIC), so start-up splits into the library and Qt set-up before the program's
// own code runs, and the program's work up to the first paint.
// and, unless CALC_PROBE_EXIT=0, ends the process at once (no shut-down, no "Log.txt" write).

#include <QApplication>
#include <QGenericPlugin>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long ResidentKb()
{
    long kb = -1;
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb;
}

class PaintProbe : public QObject {
public:
    PaintProbe() : created(MonotonicNs())
    {
        const QByteArray want = qgetenv("CALC_PROBE_WINDOWS");
        expected = want.isEmpty() ? 2 : want.toInt();
        exitAfter = qgetenv("CALC_PROBE_EXIT") != "0";
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!done && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !painted.contains(w)) {
                painted.insert(w);
                if (painted.size() >= expected) {
                    done = true;
                    // Runs once the paint under way has been flushed to the window.
                    QTimer::singleShot(0, [this] { report(); });
                }
            }
        }
        return false;
    }

private:
    void report()
    {
        std::printf("probe app_ns=%lld painted_ns=%lld rss_kb=%ld\n", created, MonotonicNs(),
                    ResidentKb());
        std::fflush(stdout);
        if (exitAfter)
            ::_exit(0);
    }

    long long created;
    QSet<QWidget*> painted;
    int expected = 2;
    bool exitAfter = true;
    bool done = false;
};

} // namespace

class PaintProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "paint_probe.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        if (key.compare(QLatin1String("calcpaintprobe"), Qt::CaseInsensitive) != 0)
            return nullptr;
        auto* probe = new PaintProbe;
        qApp->installEventFilter(probe);
        return probe;
    }
};

#include "paint_probe.moc"
