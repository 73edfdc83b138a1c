#pragma once
// The map size dialog: the whole picture size (map plus margins) of the current
// map in the map size frame. On OK the record gets the size as its map size, no
// margins, the two size switches and the pixel aspect.
#include <QDialog>

#include <functional>

#include "core/settings/MapSettings.h"
#include "core/settings/MapViewGeometry.h"

class QGroupBox;
class QPushButton;
class TMapSizeFrame;

// The map view a dialog's fitted size fills: the editor's main map view, or
// 600 x 300 pixels where there is none (as in the studio).
TMapViewGeometry DialogMapView();

class TMapSizeForm : public QDialog {
    Q_OBJECT
public:
    explicit TMapSizeForm(QWidget* parent = nullptr);
    ~TMapSizeForm() override;

    // True and the caller's record overwritten on OK; false and it untouched otherwise.
    bool Execute(TMapSettingsHolder& settings);

    QGroupBox* SizeBox;
    TMapSizeFrame* MapSizeFrame;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    // The view the fitted size fills (tests set their own).
    std::function<TMapViewGeometry()> View = DialogMapView;

private:
    TMapSettingsHolder settings_;
};

// The editor's one map size dialog (made on first use, freed by FreeMapSizeForm).
TMapSizeForm& MapSizeForm();
void FreeMapSizeForm();
