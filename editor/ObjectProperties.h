#pragma once
// The object property window: a floating tool window beside the map that shows
// the selected objects (their kind, geographic position, whether they may be
// moved, their opacity and the properties of their kind) and applies every
// edit to the map as a recorded step; repeated edits of one numeric property
// in a row join into one step.
#include <QDialog>

#include <cstdint>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TObjectList;
class TOrmelindMainForm;
class TSmoothLabel3DWidget;

class TObjectPropertyForm : public QDialog {
    Q_OBJECT
public:
    explicit TObjectPropertyForm(TOrmelindMainForm& mainForm);
    ~TObjectPropertyForm() override;

    // Fills the window from the objects; shown when `show` and the main
    // window's object-property display is on, hidden for an empty list.
    void ShowForObjects(const TObjectList& objects, bool show);
    // At the top right corner of the map view unless the user placed it.
    void PlaceDefault();

    int32_t StoredLeft = -123456;
    int32_t StoredTop = -123456;

private:
    TOrmelindMainForm& main_;
};
