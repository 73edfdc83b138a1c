#include "editor/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

#include "core/graphics/MapView.h"
#include "core/mapdraw/MapCreation.h"
#include "core/settings/MapSettings.h"
#include "core/settings/MapSize.h"
#include "core/settings/MapViewGeometry.h"
#include "editor/MapEdgeButtons.h"
#include "editor/MapProjectionForm.h"
#include "platform/MapViewWidget.h"

#include "editor/EditorIni.h"

TNormalBounds NormalBounds;

TOrmelindMainForm::TOrmelindMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("OrmelindMainForm");
    resize(750, 515);

    mapImage_ = std::make_unique<TRGImage>();
    mapImageWidget_ = new MapViewWidget(this);
    mapImageWidget_->setObjectName("MapImage");
    mapImageWidget_->SetSurface(mapImage_.get());
    mapImageWidget_->installEventFilter(this);
    setCentralWidget(mapImageWidget_);

    // Until the full menus exist: the projection command and the fine-adjustment switch.
    QMenu* settingsMenu = menuBar()->addMenu("ste&MapSettings");
    QMenu* extractMenu = settingsMenu->addMenu("steMap&Extract");
    ProjectionAction = extractMenu->addAction("steMap&Projection_ppp");
    ProjectionAction->setObjectName("MapExtractProjectionAction");
    connect(ProjectionAction, &QAction::triggered, this, [this] { ProjectionCommand(); });
    QMenu* viewMenu = menuBar()->addMenu("ste&View");
    FineAdjustmentAction = viewMenu->addAction("ste&MapborderFineAdjustment");
    FineAdjustmentAction->setObjectName("ViewFineAdjustmentAction");
    FineAdjustmentAction->setCheckable(true);
    FineAdjustmentAction->setChecked(true);
    connect(FineAdjustmentAction, &QAction::toggled, this, [this] {
        UpdateEdgeButtonVisibility(FineAdjustmentVisible());
        BringEdgeButtonsToFront(FineAdjustmentVisible());
    });

    CreateEdgeButtons(
        mapImageWidget_, [this](TEdgeButton& button) { VerschiebungsButtonsGedrueckt(button); },
        [this](TEdgeButton&, QPoint) { FormMouseMove(); });
    UpdateEdgeButtonVisibility(FineAdjustmentVisible());
}

TOrmelindMainForm::~TOrmelindMainForm()
{
    mapImageWidget_->SetSurface(nullptr);
}

TMapViewGeometry TOrmelindMainForm::MapViewGeometry() const
{
    const QSize client = mapImageWidget_->viewport()->size();
    return TMapViewGeometry{client.width(), client.height(), mapImage_->BitmapWidth(), mapImage_->BitmapHeight()};
}

bool TOrmelindMainForm::FineAdjustmentVisible() const
{
    return FineAdjustmentAction && FineAdjustmentAction->isChecked();
}

bool TOrmelindMainForm::RedrawMap()
{
    const bool drawn = CreateMap(*mapImage_, TMapRun{});
    mapImageWidget_->UpdateScrollRanges();
    mapImageWidget_->viewport()->update();
    LayoutEdgeButtons();
    UpdateEdgeButtonVisibility(FineAdjustmentVisible());
    BringEdgeButtonsToFront(FineAdjustmentVisible());
    return drawn;
}

void TOrmelindMainForm::ProjectionCommand()
{
    TMapProjectionForm& form = MapProjectionForm();
    form.move(frameGeometry().center() - form.rect().center());
    if (!form.Execute(CurrentMapSettings()))
        return;
    UpdateMapMargins(MapViewGeometry(), CurrentMapSettings().Rec);
    RedrawMap();
}

void TOrmelindMainForm::VerschiebungsButtonsGedrueckt(TEdgeButton& button)
{
    TMapSettingsRec& settings = CurrentMapSettings().Rec;
    const TMapSettingsRec restore = settings;
    MoveMapEdge(button, settings);
    UpdateMapMargins(MapViewGeometry(), settings);
    if (!RedrawMap()) {
        settings = restore;
        UpdateEdgeButtonVisibility(FineAdjustmentVisible());
    }
}

void TOrmelindMainForm::FormMouseMove()
{
    if (statusBar())
        statusBar()->clearMessage();
}

bool TOrmelindMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mapImageWidget_ && event->type() == QEvent::Resize)
        LayoutEdgeButtons();
    return QMainWindow::eventFilter(watched, event);
}

void TOrmelindMainForm::UpdateMainCaption()
{
    setWindowTitle(ProductTitle);
    if (qApp)
        qApp->setApplicationDisplayName(ProductTitle);
}

void TOrmelindMainForm::TrackNormalBounds()
{
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QScreen* display = screen();
    if (!display)
        return;
    const QRect screenRect = display->geometry();
    const QRect bounds = geometry();
    if (bounds.width() >= screenRect.width() || bounds.height() >= screenRect.height())
        return;
    NormalBounds = {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
}

void TOrmelindMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    TrackNormalBounds();
}

void TOrmelindMainForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    TrackNormalBounds();
}

void TOrmelindMainForm::closeEvent(QCloseEvent* event)
{
    ShutDownProgram(*this);
    event->accept();
}
