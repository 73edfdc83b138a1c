#pragma once
// A program folder of our own for one test: a temporary directory whose "Data"
// holds the synthetic geodata fixture and "Locale/Locale.CSV" (the shipped table
// unless told otherwise), and the folders that choose the interface language.
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

class TTempProgramFolder {
public:
    // german: create "Vorlagen", which makes the interface German.
    explicit TTempProgramFolder(bool german = false, bool withLocaleTable = true)
    {
        namespace fs = std::filesystem;
        const fs::path root = Root();
        fs::create_directories(root / "Data");
        fs::copy(fs::path(ORMELIND_PROGRAM_DIR) / ".." / "fixture" / "Data", root / "Data",
                 fs::copy_options::recursive);
        fs::create_directories(root / "Data" / "Locale");
        if (german)
            fs::create_directories(root / "Vorlagen");
        if (withLocaleTable)
            fs::copy_file(fs::path(ORMELIND_SOURCE_DIR) / "data" / "Locale" / "Locale.CSV",
                          root / "Data" / "Locale" / "Locale.CSV");
    }

    std::string Root() const { return dir_.path().toStdString(); }
    // The program file named in the folder (it need not exist).
    std::string ProgramFile(const char* name = "Ormelind") const { return Root() + "/" + name; }

private:
    QTemporaryDir dir_;
};
