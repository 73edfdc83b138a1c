#pragma once
// Starts a program of the program folder offscreen as its own process: with its
// geodata built it must keep running until it is ended; without them it must
// end its start-up with a report that names the missing geodata file.
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <string>

inline void ExpectProgramRunsOrNamesMissingGeodata(const char* programName)
{
    const bool geodataBuilt =
        std::filesystem::exists(std::string(ORMELIND_PROGRAM_DIR) + "/Data/Topo/TopoArr.bin");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(QString(ORMELIND_PROGRAM_DIR) + "/" + programName, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    if (geodataBuilt) {
        // A start-up failure would end the program at once.
        EXPECT_FALSE(program.waitForFinished(1500)) << program.readAllStandardError().toStdString();
    } else {
        // Its error box is modal, so the program is ended once the report is out.
        std::string error;
        for (int i = 0; i < 100 && error.find("geodata file") == std::string::npos; ++i) {
            program.waitForReadyRead(100);
            error += program.readAllStandardError().toStdString();
        }
        EXPECT_NE(error.find("geodata file"), std::string::npos) << error;
    }
    program.kill();
    program.waitForFinished(5000);
}
