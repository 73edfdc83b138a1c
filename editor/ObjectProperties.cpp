#include "editor/ObjectProperties.h"

#include "core/objects/ObjectList.h"
#include "editor/MainForm.h"
#include "platform/MapViewWidget.h"

TObjectPropertyForm::TObjectPropertyForm(TOrmelindMainForm& mainForm)
    : QDialog(&mainForm, Qt::Tool | Qt::WindowStaysOnTopHint), main_(mainForm)
{
    setObjectName("ObjectPropertyForm");
    setWindowTitle("ste___ObjectProperties");
}

TObjectPropertyForm::~TObjectPropertyForm() = default;

void TObjectPropertyForm::ShowForObjects(const TObjectList& objects, bool show)
{
    if (objects.Count() > 0 && main_.ObjectPropertiesVisible()) {
        if (show && !isVisible()) {
            PlaceDefault();
            QDialog::show();
            main_.activateWindow();
        }
    } else if (isVisible()) {
        hide();
    }
}

void TObjectPropertyForm::PlaceDefault()
{
    if (StoredLeft != -123456 || StoredTop != -123456)
        return;
    QWidget* view = main_.MapImageWidget();
    move(view->mapToGlobal(QPoint(view->width() - width() - 2, -2)));
}
