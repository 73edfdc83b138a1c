#pragma once
// The windows of File > Import and File > Export: the import window shows the
// progress of reading the chosen file with a Cancel button that discards
// everything read; the export window shows while the object file is written.
// The editor makes one of each at start-up (CreateObjectFileForms).
#include <functional>
#include <string>

#include "ui/ProgressForm.h"

class TRGImage;

class TImportObjectsForm : public TProgressForm {
    Q_OBJECT
public:
    explicit TImportObjectsForm(QWidget* mainWindow = nullptr);

    // The command: asks for the file (ChooseFile, the open dialog unless set),
    // then imports it into the view's map. The number of objects inserted.
    int ImportObjects(TRGImage& view);
    // Imports the file with this window showing the progress; the main window
    // is disabled meanwhile.
    int ImportFile(const std::string& path, TRGImage& view);

    // Called at each progress report (tests press Cancel here).
    std::function<void(int percent)> OnProgress;
    std::function<bool(std::string& path)> ChooseFile;
};

class TExportObjectsForm : public TProgressForm {
    Q_OBJECT
public:
    explicit TExportObjectsForm(QWidget* mainWindow = nullptr);
    // The command: asks for the file (ChooseFile, the save dialog unless set)
    // and writes the map's own objects into it.
    bool ExportObjects();

    // Called while the window shows, before the file is written.
    std::function<void()> OnShown;
    std::function<bool(std::string& path)> ChooseFile;
};

// The editor's two windows, made once for its main window and freed at its end;
// asked for before, they are made without a main window.
void CreateObjectFileForms(QWidget* mainWindow);
void FreeObjectFileForms();
TImportObjectsForm& ImportObjectsForm();
TExportObjectsForm& ExportObjectsForm();
