#pragma once
// The windows of File > Import and File > Export: the import window shows the
// progress of reading the chosen file with a Cancel button that discards
// everything read; the export window shows while the object file is written.
#include <QDialog>

#include <functional>
#include <string>

class QProgressBar;
class QPushButton;
class TRGImage;

class TImportObjectsForm : public QDialog {
    Q_OBJECT
public:
    explicit TImportObjectsForm(QWidget* parent = nullptr);

    // The command: asks for the file (ChooseFile, the open dialog unless set),
    // then imports it into the view's map. The number of objects inserted.
    int ImportObjects(TRGImage& view);
    // Imports the file with this window showing the progress.
    int ImportFile(const std::string& path, TRGImage& view);

    QProgressBar* ProgressBar;
    QPushButton* CancelButton;
    bool Cancelled = false;
    // Called at each progress report (tests press Cancel here).
    std::function<void(int percent)> OnProgress;
    std::function<bool(std::string& path)> ChooseFile;
};

class TExportObjectsForm : public QDialog {
    Q_OBJECT
public:
    explicit TExportObjectsForm(QWidget* parent = nullptr);
    // The command: asks for the file (ChooseFile, the save dialog unless set)
    // and writes the map's own objects into it.
    bool ExportObjects();

    QProgressBar* ProgressBar;
    std::function<bool(std::string& path)> ChooseFile;
};
