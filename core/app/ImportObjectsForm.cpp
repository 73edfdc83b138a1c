/*
 * Runs object import and export behind small progress windows. Each command gets a path from
 * ChooseFile or a Qt file dialog, disables the parent window, shows itself and calls the document
 * function of the same name. The import is driven by a callback that moves the bar, handles
 * waiting clicks and passes a cancel back; the export has no callback and shows no steps.
 */
#include "core/app/ImportObjectsForm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/document/ObjectImport.h"
#include "core/settings/Folders.h"
#include "core/settings/LocalizeForm.h"
#include "core/settings/Localization.h"
#include "platform/MessagePump.h"

namespace {

QString DialogFilter(const char* key)
{
    // "Text|pattern|Text|pattern" into Qt's "Text (pattern);;Text (pattern)".
    const QStringList parts = QString::fromStdString(Translate(key)).split('|');
    QStringList filters;
    // Parts are taken in pairs, and a last part without a partner is dropped. Qt separates
    // patterns by spaces, so "Objects|*.A;*.B" becomes "Objects (*.A *.B)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return filters.join(";;");
}

} // namespace

TImportObjectsForm::TImportObjectsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("steImportObjects");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setMinimumWidth(300);
    CancelButton = new QPushButton("ste&Cancel", this);
    layout->addWidget(ProgressBar);
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    connect(CancelButton, &QPushButton::clicked, this, [this] { Cancelled = true; });
    // Runs once the widgets carry their "ste" keys and before the size is fixed, so that the size
    // fits the translated texts.
    LocalizeForm(this);
    setFixedSize(sizeHint());
}

int TImportObjectsForm::ImportFile(const std::string& path, TRGImage& view)
{
    // The window can be used again, so a cancel from an earlier import must not stop this one.
    Cancelled = false;
    ProgressBar->setValue(0);
    QWidget* main = parentWidget();
    // The callback below handles pending messages, so without this the user could start another
    // command in the parent window during the import.
    if (main)
        main->setEnabled(false);
    show();
    // The leading :: is needed: inside the class the plain name means the member ImportObjects.
    const int inserted = ::ImportObjects(path, view, [this](int64_t done, int64_t total) {
        // Ties round to even in the default mode: 1 of 8 is 12.5 percent and shows as 12.
        const int percent = int(std::nearbyint(double(done) / double(total) * 100.0));
        ProgressBar->setValue(percent);
        ProcessPendingMessages();
        if (OnProgress)
            OnProgress(percent);
        // Read last, so a Cancel click handled by ProcessPendingMessages, or a flag set in
        // OnProgress, takes effect in this same report.
        return !Cancelled;
    });
    hide();
    if (main)
        main->setEnabled(true);
    return inserted;
}

int TImportObjectsForm::ImportObjects(TRGImage& view)
{
    std::string path;
    // A set ChooseFile replaces the dialog entirely; its false means no file was chosen, and the
    // result is 0 as for a dismissed dialog.
    if (ChooseFile) {
        if (!ChooseFile(path))
            return 0;
    } else {
        const QString chosen = QFileDialog::getOpenFileName(parentWidget(),
                                                            QString::fromStdString(Translate("steImportObjectFile")),
                                                            QString::fromStdString(ImportFolder),
                                                            DialogFilter("steFileFilterObjectImport"));
        if (chosen.isEmpty())
            return 0;
        path = chosen.toStdString();
    }
    return ImportFile(path, view);
}

TExportObjectsForm::TExportObjectsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("steExportObjects");
    auto* layout = new QVBoxLayout(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setMinimumWidth(300);
    layout->addWidget(ProgressBar);
    LocalizeForm(this);
    setFixedSize(sizeHint());
}

bool TExportObjectsForm::ExportObjects()
{
    std::string path;
    if (ChooseFile) {
        if (!ChooseFile(path))
            return false;
    } else {
        QString chosen = QFileDialog::getSaveFileName(parentWidget(),
                                                      QString::fromStdString(Translate("steExportObjectFile")),
                                                      QString::fromStdString(ExportFolder),
                                                      DialogFilter("steFileFilterObjectExport"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
        if (chosen.isEmpty())
            return false;
        // Only a name without a suffix gets one: "map" becomes "map.OOJ", while "map.v2" stays. A
        // path from ChooseFile is used as given.
        if (QFileInfo(chosen).suffix().isEmpty())
            chosen += ".OOJ";
        path = chosen.toStdString();
    }
    QWidget* main = parentWidget();
    if (main)
        main->setEnabled(false);
    show();
    // Gives the window a chance to paint, since nothing here handles messages again until the
    // write is over.
    ProcessPendingMessages();
    const bool written = ::ExportObjects(path);
    hide();
    if (main) {
        main->setEnabled(true);
        main->activateWindow();
    }
    return written;
}
