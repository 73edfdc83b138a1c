/*
 * Runs object import and export behind two reusable progress windows. Each command gets a path
 * from its hook or a file dialog, disables the main window, shows itself, and calls the global
 * function that does the file work. Import is driven by a progress callback that also carries the
 * cancel request back; export has no such callback and cannot be cancelled.
 */
#include "ui/ImportObjectsForm.h"
#include "platform/FileFilters.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>
#include <memory>

#include "core/document/ObjectImport.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "platform/MessagePump.h"

namespace {

QString DialogFilter(const char* key)
{
    return platform::FileDialogFilter(QString::fromStdString(Translate(key)));
}

// While the window shows, the main window takes no input.
class TMainWindowDisabled {
public:
    TMainWindowDisabled(QWidget* main, bool focusAfter) : main_(main), focusAfter_(focusAfter)
    {
        if (main_)
            main_->setEnabled(false);
    }
    // Being a destructor, this enables the main window again even when the file work throws.
    ~TMainWindowDisabled()
    {
        if (main_) {
            main_->setEnabled(true);
            if (focusAfter_)
                main_->activateWindow();
        }
    }

private:
    QWidget* main_;
    bool focusAfter_;
};

std::unique_ptr<TImportObjectsForm> importForm;
std::unique_ptr<TExportObjectsForm> exportForm;

} // namespace

TImportObjectsForm::TImportObjectsForm(QWidget* mainWindow)
    : TProgressForm("ImportObjectsForm", "steImportObjects", /*withCancel=*/true, /*staysOnTop=*/true, mainWindow)
{
}

int TImportObjectsForm::ImportFile(const std::string& path, TRGImage& view)
{
    // The window is reused, so the cancel flag, result and bar of the last run must be cleared
    // first.
    Cancelled = false;
    setResult(0);
    ProgressBar->setValue(0);
    int inserted = 0;
    {
        TMainWindowDisabled disabled(MainWindow, /*focusAfter=*/false);
        ShowCentred();
        // The leading :: is needed, because the member of the same name hides the global function.
        inserted = ::ImportObjects(path, view, [this](int64_t done, int64_t total) {
            // One of three gives 33. Exact halves normally round to the even number, so 1 of 200,
            // which is 0.5 percent, shows 0.
            const int percent = int(std::nearbyint(double(done) / double(total) * 100.0));
            ProgressBar->setValue(percent);
            // The import runs inside this call, so a click on Cancel is only handled here. Both
            // this and the hook come before the return, so a cancel made in either counts at once.
            ProcessPendingMessages();
            if (OnProgress)
                OnProgress(percent);
            return !Cancelled;
        });
        hide();
    }
    return inserted;
}

// Returns 0 also when no file was chosen.
int TImportObjectsForm::ImportObjects(TRGImage& view)
{
    std::string path;
    if (ChooseFile) {
        if (!ChooseFile(path))
            return 0;
    } else {
        const QString chosen = QFileDialog::getOpenFileName(MainWindow,
                                                            QString::fromStdString(Translate("steImportObjectFile")),
                                                            QString::fromStdString(ImportFolder),
                                                            DialogFilter("steFileFilterObjectImport"));
        if (chosen.isEmpty())
            return 0;
        path = chosen.toStdString();
    }
    return ImportFile(path, view);
}

TExportObjectsForm::TExportObjectsForm(QWidget* mainWindow)
    : TProgressForm("ExportObjectsForm", "steExportObjects", /*withCancel=*/false, /*staysOnTop=*/false, mainWindow)
{
}

// False means either that no file was chosen or that writing failed.
bool TExportObjectsForm::ExportObjects()
{
    std::string path;
    if (ChooseFile) {
        if (!ChooseFile(path))
            return false;
    } else {
        QString chosen = QFileDialog::getSaveFileName(MainWindow,
                                                      QString::fromStdString(Translate("steExportObjectFile")),
                                                      QString::fromStdString(ExportFolder),
                                                      DialogFilter("steFileFilterObjectExport"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            return false;
        // "rivers" becomes "rivers.OOJ", while "rivers.v2" is kept, since it already has a suffix.
        // A path from the hook is used unchanged.
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += ".OOJ";
        path = chosen.toStdString();
    }
    bool written = false;
    {
        TMainWindowDisabled disabled(MainWindow, /*focusAfter=*/true);
        ShowCentred();
        // Writing reports no progress, so waiting messages are handled once before it starts.
        ProcessPendingMessages();
        if (OnShown)
            OnShown();
        written = ::ExportObjects(path);
        // Hidden before the guard's destructor activates the main window.
        hide();
    }
    return written;
}

// A second call replaces both windows, and references obtained earlier become invalid.
void CreateObjectFileForms(QWidget* mainWindow)
{
    importForm = std::make_unique<TImportObjectsForm>(mainWindow);
    exportForm = std::make_unique<TExportObjectsForm>(mainWindow);
}

void FreeObjectFileForms()
{
    importForm.reset();
    exportForm.reset();
}

// The reference holds only until the forms are next created or freed.
TImportObjectsForm& ImportObjectsForm()
{
    if (!importForm)
        importForm = std::make_unique<TImportObjectsForm>();
    return *importForm;
}

TExportObjectsForm& ExportObjectsForm()
{
    if (!exportForm)
        exportForm = std::make_unique<TExportObjectsForm>();
    return *exportForm;
}
