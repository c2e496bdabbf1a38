#pragma once

#include "core/platform/mac/update/ToolRunner.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <map>

namespace vrex::testing {

// Stands in for the macOS tools: records every call as "program arg arg …" and answers as a Mac
// would for a good release — ditto unpacks a Vrex.app (made here, after checking that the archive
// holds the bytes served), codesign accepts it and names the team, plutil reads the values set
// below. A test changes single answers to make one step fail.
class RecordingToolRunner final : public ToolRunner {
public:
    QStringList calls;
    QByteArray expectedArchive;
    bool dittoMakesApp = true;
    int dittoExit = 0;
    int verifyExit = 0;
    std::map<QString, QString> infoValues{{"CFBundleIdentifier", "com.vrex.sk"},
                                          {"CFBundleShortVersionString", "1.13.0"},
                                          {"CFBundleVersion", "140"}};
    // codesign's team line for the running bundle (at runningBundle) and for any other.
    QString runningBundle;
    QString runningTeamLine = QStringLiteral("TeamIdentifier=ABCDE12345");
    QString newTeamLine = QStringLiteral("TeamIdentifier=ABCDE12345");
    std::function<void()> throwOn;     // called at every step; may throw

    QCoro::Task<ToolResult> run(QString program, QStringList arguments) override
    {
        calls << (QStringList{program} + arguments).join(QLatin1Char(' '));
        if (throwOn) throwOn();
        ToolResult result;
        if (program == QLatin1String("/usr/bin/ditto")) {
            QFile archive(arguments.value(2));
            const bool intact = archive.open(QIODevice::ReadOnly) && archive.readAll() == expectedArchive;
            result.exitCode = intact ? dittoExit : 9;
            if (intact && dittoExit == 0 && dittoMakesApp) QDir().mkpath(arguments.value(3) + "/Vrex.app/Contents");
        } else if (program == QLatin1String("/usr/bin/codesign") && arguments.value(0) == QLatin1String("--verify")) {
            result.exitCode = verifyExit;
        } else if (program == QLatin1String("/usr/bin/codesign")) {
            const QString& team = arguments.value(2) == runningBundle ? runningTeamLine : newTeamLine;
            result.standardError =
                QStringLiteral("Executable=%1\nIdentifier=com.vrex.sk\n%2\nSealed Resources version=2\n").arg(arguments.value(2), team);
        } else if (program == QLatin1String("/usr/bin/plutil")) {
            const auto value = infoValues.find(arguments.value(1));
            result.exitCode = value == infoValues.end() ? 1 : 0;
            if (value != infoValues.end()) result.standardOutput = value->second + QLatin1Char('\n');
        } else {
            result.exitCode = 127;
        }
        co_return result;
    }
};

}  // namespace vrex::testing
