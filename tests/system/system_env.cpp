#include "system_env.h"

#include <QProcess>

namespace tarvos::systemtest {

QString env(const char *name) {
    return qEnvironmentVariable(name);
}

QString runTool(const QString &program, const QStringList &arguments, int timeoutMs) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace tarvos::systemtest
