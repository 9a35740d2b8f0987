#include "platform/termination.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace tarvos::platform {

namespace {

int pipeEnds[2] = {-1, -1};                 // read end, write end of the self-pipe
std::function<void()> *closeCall = nullptr; // lives until the process ends
bool closing = false;

// Only write() is called here: it is async-signal-safe. A full pipe means a request is already waiting.
void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void drainAndClose() {
    char buffer[64];
    while (::read(pipeEnds[0], buffer, sizeof buffer) > 0) {
    }
    if (closing || !closeCall || !*closeCall) return;
    closing = true;
    (*closeCall)();
    closing = false;
}

} // namespace

void installTerminationHandler(std::function<void()> onClose) {
    if (!closeCall) closeCall = new std::function<void()>();
    *closeCall = std::move(onClose);
    if (pipeEnds[0] >= 0) return;

    if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) return; // no pipe: the signals keep their default
    auto *notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { drainAndClose(); });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace tarvos::platform
