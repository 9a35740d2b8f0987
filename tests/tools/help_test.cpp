// Every tool answers --help with its usage on standard output and status 0, whether or not there is an
// X display to reach: the benchmark scripts, the programs in build/bin beside the game, the generator of
// the built-in pictures and the tests' own helper programs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The scripts (run with bash) and the programs, by their paths.
QStringList tools() {
    QStringList found;
    const QDir source(QStringLiteral(TARVOS_SOURCE_DIR));
    for (const QString &folder : {QStringLiteral("bench/pictures"), QStringLiteral("bench/sound"),
                                  QStringLiteral("scripts")})
        for (const QFileInfo &script : QDir(source.filePath(folder)).entryInfoList({QStringLiteral("*.sh")}))
            if (script.isExecutable()) found << script.filePath();
    const QDir build(QStringLiteral(TARVOS_BUILD_DIR));
    for (const QFileInfo &program : QDir(build.filePath(QStringLiteral("bin")))
                                        .entryInfoList({QStringLiteral("tarvos-*")}, QDir::Files | QDir::Executable))
        found << program.filePath();
    for (const char *helper : {"assets/tarvos-assetgen", "tests/platform/platform_scan_picture",
                               "tests/windisplay/windisplay_flash_shot"})
        found << build.filePath(QLatin1String(helper));
    return found;
}

TEST(ToolsHelp, EveryToolAnswersWithItsUsageAndStatusZeroWithOrWithoutADisplay) {
    const QStringList all = tools();
    ASSERT_TRUE(all.contains(QStringLiteral(TARVOS_SOURCE_DIR "/bench/pictures/hole.sh")));
    ASSERT_TRUE(all.contains(QStringLiteral(TARVOS_BUILD_DIR "/bin/tarvos-spin-watch")));
    // No display at all, and one named that no server answers.
    for (const QString &display : {QString(), QStringLiteral(":9999")}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "TARVOS_TEST_XVFB_DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
        for (const QString &tool : all) {
            SCOPED_TRACE((tool + QStringLiteral(" --help, DISPLAY=") + display).toStdString());
            ASSERT_TRUE(QFileInfo(tool).isExecutable()) << "not built";
            // A folder of its own to work in: a tool that took --help for a file would write there.
            QTemporaryDir work;
            QProcess run;
            run.setProcessEnvironment(environment);
            run.setWorkingDirectory(work.path());
            if (tool.endsWith(QLatin1String(".sh")))
                run.start(QStringLiteral("bash"), {tool, QStringLiteral("--help")});
            else
                run.start(tool, {QStringLiteral("--help")});
            ASSERT_TRUE(run.waitForFinished(60000));
            const QByteArray out = run.readAllStandardOutput();
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
            EXPECT_FALSE(out.trimmed().isEmpty());
            EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        }
    }
}

} // namespace
