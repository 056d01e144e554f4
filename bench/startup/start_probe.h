#pragma once
// Reports when a program's main window is first on screen: the first expose
// of a QMainWindow's window, after the window has handled it (every widget
// painted and the picture handed to the window system). Then it prints one
// line to standard output,
//     shown <CLOCK_MONOTONIC ns> <process CPU ns>
// and ends the event loop, so that a script can start the program again.
// Header-only so that the bare reference program needs nothing else.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPixmap>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

class StartProbe : public QObject {
public:
    StartProbe() { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_done || m_inside || event->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isExposed() || !IsMainWindow(window)) return false;
        // The window handles the expose first; the time is taken after it.
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        m_done = true;
        const long long shown = Now(CLOCK_MONOTONIC);
        const long long cpu = Now(CLOCK_PROCESS_CPUTIME_ID);
        // VEK_PROBE_SHOT=<file.png>: the window as shown, to compare builds.
        if (const char* shot = std::getenv("VEK_PROBE_SHOT"); shot && *shot)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == window) w->grab().save(QString::fromLocal8Bit(shot));
        std::printf("shown %lld %lld\n", shown, cpu);
        std::fflush(stdout);
        QCoreApplication::exit(0);
        return true;
    }

private:
    static bool IsMainWindow(QWindow* window) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) return qobject_cast<QMainWindow*>(w) != nullptr;
        return false;
    }
    static long long Now(clockid_t clock) {
        timespec ts{};
        clock_gettime(clock, &ts);
        return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    }

    bool m_done = false;
    bool m_inside = false;
};
