/*
 * Edits a text style in a modal dialog and, in a second, smaller one, asks for the text of a new
 * text object. The style dialog works on its own copy: StyleToControls spreads the copy over the
 * controls, and a changed control leads through UpdatePreview back to ControlsToStyle and then to
 * PaintPreview. Execute fills the controls before the window opens and hands the copy to the
 * caller unless the answer is Cancel. Updating marks the time when code, not the user, sets the
 * controls. Loading and saving share the folder kept in TextTemplatesFolder.
 */
#include "ui/TextStyleDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ui/HelpKey.h"
#include "core/services/Messages.h"
#include "ui/SmoothButton.h"
#include "ui/StyleDialogParts.h"
#include "ui/StyleFiles.h"
#include "core/graphics/Canvas.h"
#include "core/graphics/Drawing2D.h"
#include "core/graphics/FontInstalled.h"
#include "core/graphics/FontSubstitution.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/TextArtRender.h"
#include "core/mapdraw/MapDrawModule.h"
#include "core/settings/Folders.h"
#include "ui/LocalizeForm.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/widgets/ColorPickCombo.h"
#include "platform/widgets/FontComboBox.h"
#include "base/RangeError.h"
#include "platform/widgets/DialogPlace.h"

namespace {

constexpr int TextHelpContext = 110;
constexpr int PreviewWidth = 425;
constexpr int PreviewHeight = 114;

// The three alignment pictures: four lines set left, centred or right.
QIcon AlignmentIcon(int kind)
{
    // The kinds are the numbers of Style.Font.Alignment: 0 left, 1 right, 2 centred.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::black);
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        // The lines keep within columns 2 to 13. The second one, 8 wide, runs from 2 to 9 when
        // left, from 8 - 4 = 4 to 11 when centred and from 14 - 8 = 6 to 13 when right.
        const int x = kind == 0 ? 2 : kind == 2 ? 8 - w / 2 : 14 - w;
        p.drawLine(x, 3 + 3 * i, x + w - 1, 3 + 3 * i);
    }
    // The painter has to let go of the image before it is turned into a pixmap.
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

// Checkable only; that just one of the three stays pressed comes from the button group in the
// constructor.
QToolButton* AlignButton(QWidget* parent, const char* name, const char* hint, int kind)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(AlignmentIcon(kind));
    return button;
}

TSmoothButton* StyleButton(QWidget* parent, const char* name, const char* hint, const char* glyph, const char* letter)
{
    auto* button = new TSmoothButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setCheckable(true);
    button->setText(letter);
    button->GlyphName = glyph;
    button->Loaded();
    return button;
}

// Blanks around the number are allowed, so " 12 " gives 12, while "", "abc", "0" and "-3" give
// false. The value is overwritten even then, so callers may use it only after true.
bool PositiveInteger(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok && value > 0;
}

} // namespace

// Starts from the installed families and adds a substituted face only if it is not in the list yet
// and the global FontInstalled accepts it, so that a name does not appear twice.
std::vector<TFontFace> StyleFontFaces()
{
    std::vector<TFontFace> faces = InstalledFontFaces();
    for (const std::string& face : SubstitutedFontFaces()) {
        const QString name = QString::fromStdString(face);
        const bool listed = std::any_of(faces.begin(), faces.end(), [&](const TFontFace& f) { return f.Name == name; });
        if (!listed && ::FontInstalled(face))
            faces.push_back({name, "TA"});
    }
    // Sorted without regard to case, unlike the exact comparison above: two names that differ only
    // in case both stay, in no fixed order.
    std::sort(faces.begin(), faces.end(),
              [](const TFontFace& a, const TFontFace& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
    return faces;
}

// The controls are built and filled first and connected afterwards, so filling the lists here does
// not reach handlers that use controls not yet created.
TTextAuswahlDialog::TTextAuswahlDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("TextAuswahlDialog");
    setWindowTitle("steTextProperties");
    auto* layout = new QVBoxLayout(this);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel("steTextType_dp", this));
    TextTypeComboBox = ListCombo(this, "TextTypeComboBox",
                                 {"steSingleText", "steOutlinedText", "steFramedText", "ste3DText"});
    kindRow->addWidget(TextTypeComboBox, 1);
    layout->addLayout(kindRow);

    FontGroupBox = new QGroupBox("steFont", this);
    FontGroupBox->setObjectName("FontGroupBox");
    auto* fontGrid = new QGridLayout(FontGroupBox);
    scFontComboBox = new TscFontComboBox(FontGroupBox);
    scFontComboBox->setObjectName("scFontComboBox");
    scFontComboBox->setToolTip("steFontType");
    scFontComboBox->setMaxVisibleItems(12);
    // Assigned before Fill() so that the list can come from StyleFontFaces.
    scFontComboBox->FontLister = StyleFontFaces;
    scFontComboBox->Fill();
    FontSizeComboBox = new QComboBox(FontGroupBox);
    FontSizeComboBox->setObjectName("FontSizeComboBox");
    FontSizeComboBox->setToolTip("steFontSize");
    FontSizeComboBox->setEditable(true);
    // A typed size is used without being added to the list, which keeps just the sizes below.
    FontSizeComboBox->setInsertPolicy(QComboBox::NoInsert);
    FontSizeComboBox->setCompleter(nullptr);  // typing "1" must not become "10"
    FontSizeComboBox->setMaxVisibleItems(24);
    for (int size : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 96})
        FontSizeComboBox->addItem(QString::number(size));
    ColorPickCombo = ColorCombo(FontGroupBox, "ColorPickCombo");
    ColorPickCombo->SetOtherButtonCaption("steOtherColors");
    fontGrid->addWidget(scFontComboBox, 0, 0, 1, 4);
    fontGrid->addWidget(FontSizeComboBox, 0, 4);
    fontGrid->addWidget(ColorPickCombo, 0, 5, 1, 3);

    BoldSpeedButton = StyleButton(FontGroupBox, "BoldSpeedButton", "steBold", "Data/Ressource/Icons/Bold.tif", "B");
    ItalicSpeedButton =
        StyleButton(FontGroupBox, "ItalicSpeedButton", "steItalic", "Data/Ressource/Icons/Italic.tif", "I");
    UnderLineSpeedButton = StyleButton(FontGroupBox, "UnderLineSpeedButton", "steUnderlined",
                                       "Data/Ressource/Icons/Underline.tif", "U");
    StrikeOutSpeedButton = StyleButton(FontGroupBox, "StrikeOutSpeedButton", "steStrikedOut",
                                       "Data/Ressource/Icons/StrikeOut.tif", "S");
    // The last argument is the stored alignment number, not the position in the row: the centre
    // button stands second but carries 2.
    LeftButton = AlignButton(FontGroupBox, "LeftButton", "steLeftJustified", 0);
    CenterButton = AlignButton(FontGroupBox, "CenterButton", "steCentered", 2);
    RightButton = AlignButton(FontGroupBox, "RightButton", "steRightJustified", 1);
    // The group is exclusive by default: pressing one button releases the others, and the pressed
    // one cannot be released by itself.
    auto* alignGroup = new QButtonGroup(this);
    alignGroup->addButton(LeftButton);
    alignGroup->addButton(CenterButton);
    alignGroup->addButton(RightButton);
    SmoothCheckBox = new QCheckBox("steSmoothEdges", FontGroupBox);
    SmoothCheckBox->setObjectName("SmoothCheckBox");
    // The seven buttons take columns 0 to 6 and the check box column 7. That matches the row
    // above, where font, size and colour span 4 + 1 + 3 = 8 columns.
    int column = 0;
    for (QWidget* button : std::initializer_list<QWidget*>{BoldSpeedButton, ItalicSpeedButton, UnderLineSpeedButton,
                                                           StrikeOutSpeedButton, LeftButton, CenterButton, RightButton})
        fontGrid->addWidget(button, 1, column++);
    fontGrid->addWidget(SmoothCheckBox, 1, column);
    layout->addWidget(FontGroupBox);

    // Has no caption yet; UpdateKindFrame sets it to the name of the chosen kind.
    SettingsGroupBox = new QGroupBox(this);
    SettingsGroupBox->setObjectName("SettingsGroupBox");
    auto* settingsLayout = new QVBoxLayout(SettingsGroupBox);

    // Each kind with parameters of its own gets a frame. The three frames share one layout, and
    // UpdateKindFrame shows at most one of them.
    TextAuswahlOutlinedFrame = new QFrame(SettingsGroupBox);
    TextAuswahlOutlinedFrame->setObjectName("TextAuswahlOutlinedFrame");
    {
        auto* grid = new QGridLayout(TextAuswahlOutlinedFrame);
        OutlinedSpinEdit = SizeSpin(TextAuswahlOutlinedFrame, "OutlinedSpinEdit");
        OutlinedColorPickCombo = ColorCombo(TextAuswahlOutlinedFrame, "OutlinedColorPickCombo");
        AddRow(grid, 0, "steOutlineSize_dp", OutlinedSpinEdit);
        AddRow(grid, 1, "steOutlineColor_dp", OutlinedColorPickCombo);
    }
    TextAuswahlFrameFrame = new QFrame(SettingsGroupBox);
    TextAuswahlFrameFrame->setObjectName("TextAuswahlFrameFrame");
    {
        auto* grid = new QGridLayout(TextAuswahlFrameFrame);
        QWidget* f = TextAuswahlFrameFrame;
        FrameShapeComboBox = ListCombo(f, "FrameShapeComboBox", {"steAngled", "steRounded", "steRound"});
        FrameColorPickCombo = ColorCombo(f, "FrameColorPickCombo");
        FrameSizeSpinEdit = SizeSpin(f, "FrameSizeSpinEdit");
        FrameDistanceSpinEdit = SizeSpin(f, "FrameDistanceSpinEdit");
        FrameFillingPickCombo = ColorCombo(f, "FrameFillingPickCombo");
        FrameTransparencyBMSpinEdit = PercentSpin(f, "FrameTransparencyBMSpinEdit");
        FrameBorderSizeSpinEdit = SizeSpin(f, "FrameBorderSizeSpinEdit");
        FrameBorderColorPickCombo = ColorCombo(f, "FrameBorderColorPickCombo");
        AddRow(grid, 0, "steFrameShape_dp", FrameShapeComboBox);
        AddRow(grid, 1, "steFrameColor_dp", FrameColorPickCombo);
        AddRow(grid, 2, "steFrameSize_dp", FrameSizeSpinEdit);
        AddRow(grid, 3, "steFrameDistance_dp", FrameDistanceSpinEdit);
        // The second half of the parameters goes into columns 2 and 3, beside the rows made by
        // AddRow, to keep the frame low.
        grid->addWidget(new QLabel("steFrameFillingColor_dp", f), 0, 2);
        grid->addWidget(FrameFillingPickCombo, 0, 3);
        grid->addWidget(new QLabel("steFrameFillingOpacity_dp", f), 1, 2);
        grid->addWidget(FrameTransparencyBMSpinEdit, 1, 3);
        grid->addWidget(new QLabel("steFrameBorderSize_dp", f), 2, 2);
        grid->addWidget(FrameBorderSizeSpinEdit, 2, 3);
        grid->addWidget(new QLabel("steFrameBorderColor_dp", f), 3, 2);
        grid->addWidget(FrameBorderColorPickCombo, 3, 3);
    }
    TextAuswahl3DFrame = new QFrame(SettingsGroupBox);
    TextAuswahl3DFrame->setObjectName("TextAuswahl3DFrame");
    {
        auto* grid = new QGridLayout(TextAuswahl3DFrame);
        QWidget* f = TextAuswahl3DFrame;
        BorderSizeSpinEdit = SizeSpin(f, "BorderSizeSpinEdit");
        BorderColorPickCombo = ColorCombo(f, "BorderColorPickCombo");
        ShadowTypeComboBox =
            ListCombo(f, "ShadowTypeComboBox", {"steNoShadow", "steSharpShadow", "steDiffuseShadow"});
        AltitudeSpinEdit = SizeSpin(f, "AltitudeSpinEdit");
        ShadowTransparencyBMSpinEdit = PercentSpin(f, "ShadowTransparencyBMSpinEdit");
        AddRow(grid, 0, "steBorderSize_dp", BorderSizeSpinEdit);
        AddRow(grid, 1, "steBorderColor_dp", BorderColorPickCombo);
        grid->addWidget(new QLabel("steShadowType_dp", f), 0, 2);
        grid->addWidget(ShadowTypeComboBox, 0, 3);
        grid->addWidget(new QLabel("steShadowDistance_dp", f), 1, 2);
        grid->addWidget(AltitudeSpinEdit, 1, 3);
        grid->addWidget(new QLabel("steShadowOpacity_dp", f), 2, 2);
        grid->addWidget(ShadowTransparencyBMSpinEdit, 2, 3);
    }
    for (QFrame* frame : {TextAuswahlOutlinedFrame, TextAuswahlFrameFrame, TextAuswahl3DFrame})
        settingsLayout->addWidget(frame);
    layout->addWidget(SettingsGroupBox);

    TStyleDialogBottom bottom = AddStyleDialogBottom(this, layout, "PreviewPaintBox", PreviewWidth, PreviewHeight, "LoadButton");
    PreviewGroupBox = bottom.PreviewGroup;
    PreviewPaintBox = bottom.Preview;
    ActivityCheckBox = bottom.Buttons.Activity;
    LoadButton = bottom.Buttons.Load;
    SaveButton = bottom.Buttons.Save;
    AllButton = bottom.Buttons.All;
    OKButton = bottom.Buttons.OK;
    CancelButton = bottom.Buttons.Cancel;
    HelpButton = bottom.Buttons.Help;

    // The font list's rows are 20 pixels at 96 dots per inch.
    const qreal dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96;
    // At 144 dots per inch a row is 20 * 144 / 96 = 30 pixels high; without a screen 96 is
    // assumed, which gives 20.
    scFontComboBox->setStyleSheet(
        QString("QComboBox QAbstractItemView::item { min-height: %1px; }").arg(checked::Round(20 * dpi / 96)));

    connect(TextTypeComboBox, &QComboBox::currentIndexChanged, this, [this] { TextTypeComboBoxChange(); });
    // fontShown_ must be set before UpdatePreview, because ControlsToStyle takes the name from the
    // combo only when the flag is set; the other way round the first pick would be lost.
    connect(scFontComboBox, &TscFontComboBox::FontChosen, this, [this] {
        fontShown_ = true;
        UpdatePreview();
    });
    // Reports only a pick from the list. A typed size is taken over when the focus leaves, which
    // the event filter watches on both the combo and its line edit.
    connect(FontSizeComboBox, &QComboBox::activated, this, [this] { UpdatePreview(); });
    FontSizeComboBox->installEventFilter(this);
    FontSizeComboBox->lineEdit()->installEventFilter(this);
    // clicked comes from the user only, not from setChecked, so StyleToControls does not set these
    // off.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             BoldSpeedButton, ItalicSpeedButton, UnderLineSpeedButton, StrikeOutSpeedButton, LeftButton, CenterButton,
             RightButton, SmoothCheckBox})
        connect(b, &QAbstractButton::clicked, this, [this] { UpdatePreview(); });
    // The check box belongs to the preview, not to the style, so a repaint is enough.
    connect(ActivityCheckBox, &QCheckBox::clicked, this, [this] { PaintPreview(); });
    for (TColorPickCombo* c : {ColorPickCombo, OutlinedColorPickCombo, FrameColorPickCombo, FrameFillingPickCombo,
                               FrameBorderColorPickCombo, BorderColorPickCombo})
        connect(c, &TColorPickCombo::ColorChanged, this, [this] { UpdatePreview(); });
    // valueChanged also fires when code calls setValue; this is why StyleToControls has to raise
    // Updating.
    for (QSpinBox* s : {OutlinedSpinEdit, FrameSizeSpinEdit, FrameDistanceSpinEdit, FrameBorderSizeSpinEdit,
                        BorderSizeSpinEdit, AltitudeSpinEdit})
        connect(s, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
    for (QComboBox* c : {FrameShapeComboBox, ShadowTypeComboBox})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
    for (TBMSpinEdit* s : {FrameTransparencyBMSpinEdit, ShadowTransparencyBMSpinEdit})
        connect(s, &TBMSpinEdit::Changed, this, [this] { UpdatePreview(); });
    connect(LoadButton, &QPushButton::clicked, this, [this] { LoadButtonClick(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });

    SetHelpContext(this, TextHelpContext);
    // The captions and hints set above are text keys, so this runs once the widgets that carry
    // them exist.
    LocalizeForm(this);
    // Gives Style defined values until Execute replaces them with the caller's.
    InitTextArt(Style);
}

// The style is read once at the start and written at most once at the end, so the caller's record
// does not change while the window is open.
int TTextAuswahlDialog::Execute(TTextArtRec& style, bool showAllButton)
{
    Updating = true;
    Style = style;
    StyleToControls();
    // Needed here because StyleToControls blocks the kind combo's signal, which would otherwise
    // switch the frames.
    UpdateKindFrame();
    Updating = false;
    PaintPreview();
    AllButton->setVisible(showAllButton);
    platform::CentreOnMainWindow(this);
    int result = exec();
    // Escape or closing the window ends exec() with Rejected, which is 0; callers are promised 2
    // for it.
    if (result == QDialog::Rejected)
        result = 2;
    if (result != 2) {
        // Collects what no signal has brought into Style yet, such as a size typed while the focus
        // is still in the box.
        ControlsToStyle();
        style = Style;
    }
    return result;
}

void TTextAuswahlDialog::StyleToControls()
{
    // The old value is put back at the end, not false: Execute calls this with the flag already
    // raised and still has work to do under it. Without the flag the first setValue could start
    // ControlsToStyle and overwrite Style from controls not yet filled.
    const bool was = Updating;
    Updating = true;
    // Blocks the kind combo altogether, since its handler also switches the frames. Callers
    // therefore bring the frames up to date themselves.
    const QSignalBlocker b1(TextTypeComboBox);
    // A kind above 3 is shown as the first entry, and the next ControlsToStyle stores it as that.
    TextTypeComboBox->setCurrentIndex(Style.Kind <= 3 ? Style.Kind : 0);
    const QString fontName = QString::fromLatin1(Style.Font.Name.bytes());
    scFontComboBox->SetFontName(fontName);
    // A face that is not installed stays the style's until the user picks another.
    fontShown_ = scFontComboBox->FontName() == fontName;
    // Sets the text, not an index, so sizes missing from the list, such as 15, show as well.
    FontSizeComboBox->setEditText(QString::number(Style.Font.Size));
    BoldSpeedButton->setChecked(Style.Font.Style & TextStyleBold);
    ItalicSpeedButton->setChecked(Style.Font.Style & TextStyleItalic);
    UnderLineSpeedButton->setChecked(Style.Font.Style & TextStyleUnderline);
    StrikeOutSpeedButton->setChecked(Style.Font.Style & TextStyleStrikeOut);
    // In the exclusive group setChecked(false) on the pressed button has no effect; it is released
    // when another one is checked. An alignment other than 0, 1 or 2 thus leaves the earlier
    // button pressed.
    LeftButton->setChecked(Style.Font.Alignment == 0);
    CenterButton->setChecked(Style.Font.Alignment == 2);
    RightButton->setChecked(Style.Font.Alignment == 1);
    ColorPickCombo->SetSelectedColor(ToQColor(Style.Font.Color));
    SmoothCheckBox->setChecked(Style.Font.Antialias != 0);
    OutlinedSpinEdit->setValue(Style.OutlineSize);
    OutlinedColorPickCombo->SetSelectedColor(ToQColor(Style.OutlineColor));
    FrameColorPickCombo->SetSelectedColor(ToQColor(Style.FrameColor));
    FrameFillingPickCombo->SetSelectedColor(ToQColor(Style.FillColor));
    FrameTransparencyBMSpinEdit->Loading = true;
    FrameTransparencyBMSpinEdit->SetValue(Style.FillOpacity);
    FrameTransparencyBMSpinEdit->Loading = false;
    // Keeps the index on an existing entry: 7 shows the last shape and -1 the first. The clamped
    // value is what ControlsToStyle later stores.
    FrameShapeComboBox->setCurrentIndex(std::clamp(Style.FrameShape, 0, 2));
    FrameDistanceSpinEdit->setValue(Style.FrameDistance);
    FrameSizeSpinEdit->setValue(Style.FrameSize);
    FrameBorderSizeSpinEdit->setValue(Style.FrameBorderSize);
    FrameBorderColorPickCombo->SetSelectedColor(ToQColor(Style.FrameBorderColor));
    AltitudeSpinEdit->setValue(Style.Altitude3D);
    BorderSizeSpinEdit->setValue(Style.BorderSize3D);
    BorderColorPickCombo->SetSelectedColor(ToQColor(Style.BorderColor3D));
    ShadowTypeComboBox->setCurrentIndex(std::clamp(Style.ShadowType3D, 0, 2));
    ShadowTransparencyBMSpinEdit->Loading = true;
    ShadowTransparencyBMSpinEdit->SetValue(Style.ShadowOpacity3D);
    ShadowTransparencyBMSpinEdit->Loading = false;
    Updating = was;
    PaintPreview();
}

// Writes only the fields that have a control; the text and the pixel aspect in Style are left as
// they are.
void TTextAuswahlDialog::ControlsToStyle()
{
    Style.Kind = ToTextKind(TextTypeComboBox->currentIndex());
    if (fontShown_)
        Style.Font.Name.set(scFontComboBox->FontName().toLatin1().toStdString());
    // An entry such as "" or "abc", common while typing, keeps the size already in Style. Large
    // ones are capped: "600" is stored as 512.
    int size = 0;
    if (PositiveInteger(FontSizeComboBox->currentText(), size))
        Style.Font.Size = std::min(size, 512);
    // Built up from zero, so a released button clears its bit.
    uint8_t set = 0;
    if (BoldSpeedButton->isChecked())
        set |= TextStyleBold;
    if (ItalicSpeedButton->isChecked())
        set |= TextStyleItalic;
    if (UnderLineSpeedButton->isChecked())
        set |= TextStyleUnderline;
    if (StrikeOutSpeedButton->isChecked())
        set |= TextStyleStrikeOut;
    Style.Font.Style = set;
    // With no button pressed the stored alignment stays.
    if (LeftButton->isChecked())
        Style.Font.Alignment = 0;
    else if (CenterButton->isChecked())
        Style.Font.Alignment = 2;
    else if (RightButton->isChecked())
        Style.Font.Alignment = 1;
    Style.Font.Color = FromQColor(ColorPickCombo->SelectedColor());
    Style.Font.Antialias = SmoothCheckBox->isChecked() ? 1 : 0;
    // The parameters are stored whatever the kind is, so switching from framed to 3D and back
    // loses no frame settings.
    Style.OutlineSize = OutlinedSpinEdit->value();
    Style.OutlineColor = FromQColor(OutlinedColorPickCombo->SelectedColor());
    Style.FrameColor = FromQColor(FrameColorPickCombo->SelectedColor());
    Style.FillColor = FromQColor(FrameFillingPickCombo->SelectedColor());
    Style.FillOpacity = checked::Round(FrameTransparencyBMSpinEdit->Value());
    Style.FrameShape = FrameShapeComboBox->currentIndex();
    Style.FrameSize = FrameSizeSpinEdit->value();
    Style.FrameDistance = FrameDistanceSpinEdit->value();
    Style.FrameBorderSize = FrameBorderSizeSpinEdit->value();
    Style.FrameBorderColor = FromQColor(FrameBorderColorPickCombo->SelectedColor());
    Style.Altitude3D = AltitudeSpinEdit->value();
    Style.BorderSize3D = BorderSizeSpinEdit->value();
    Style.BorderColor3D = FromQColor(BorderColorPickCombo->SelectedColor());
    Style.ShadowType3D = ShadowTypeComboBox->currentIndex();
    Style.ShadowOpacity3D = checked::Round(ShadowTransparencyBMSpinEdit->Value());
}

// Goes by the combo, not by Style.Kind, so it is right even before ControlsToStyle has run. For
// index 0 the three frames are hidden and only the titled box remains.
void TTextAuswahlDialog::UpdateKindFrame()
{
    SettingsGroupBox->setTitle(TextTypeComboBox->currentText());
    const int kind = TextTypeComboBox->currentIndex();
    TextAuswahlOutlinedFrame->setVisible(kind == 1);
    TextAuswahlFrameFrame->setVisible(kind == 2);
    TextAuswahl3DFrame->setVisible(kind == 3);
}

// ControlsToStyle comes before PaintPreview because the painting reads Style, not the controls.
void TTextAuswahlDialog::UpdatePreview()
{
    UpdateStylePreview(Updating, [this] { ControlsToStyle(); }, [this] { PaintPreview(); });
}

// The box supplies the canvas and the point to centre on. The check box state is read afresh at
// each call, which is why its click needs nothing more than this.
void TTextAuswahlDialog::PaintPreview()
{
    PreviewPaintBox->Paint(ActivityCheckBox->isChecked(),
                           [this](TCanvas& canvas, int32_t x, int32_t y) { DrawTextArtCentered(canvas, Style, x, y); });
}

// LoadButtonClick calls this directly too, as the combo's signal is blocked while a loaded style
// is shown.
void TTextAuswahlDialog::TextTypeComboBoxChange()
{
    UpdateKindFrame();
    UpdatePreview();
}

// Keeps the size found on entering the field for FontSizeComboBoxExit to fall back on: with "12"
// on entry, an emptied field shows "12" again on leaving.
void TTextAuswahlDialog::FontSizeComboBoxEnter()
{
    bool ok = false;
    rememberedSize_ = FontSizeComboBox->currentText().trimmed().toInt(&ok);
    if (!ok)
        rememberedSize_ = 0;
}

void TTextAuswahlDialog::FontSizeComboBoxExit()
{
    int size = 0;
    if (!PositiveInteger(FontSizeComboBox->currentText(), size))
        FontSizeComboBox->setEditText(QString::number(rememberedSize_));
    // For a typed size this is the step that brings it into Style and the preview, as typing alone
    // triggers nothing.
    UpdatePreview();
}

// Only listens: the event always goes on to the base class, so the combo's own focus handling is
// not disturbed.
bool TTextAuswahlDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FontSizeComboBox || watched == FontSizeComboBox->lineEdit()) {
        if (event->type() == QEvent::FocusIn)
            FontSizeComboBoxEnter();
        else if (event->type() == QEvent::FocusOut)
            FontSizeComboBoxExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TTextAuswahlDialog::LoadButtonClick()
{
    const QString file =
        ChooseStyleFile(this, false, "steLoadText", "steFileFilterTextArt", "OTX", TextTemplatesFolder);
    if (file.isEmpty())
        return;
    // Loading goes into a copy, so a failed load leaves Style and the controls as they were.
    TTextArtRec loaded = Style;
    if (!LoadTextArtFile(file.toStdString(), loaded)) {
        ShowErrorMessage("steErrorDuringFileLoading", file.toStdString());
        return;
    }
    loaded.Text = Style.Text;
    Style = loaded;
    // Remembered only after a successful load, so a file that cannot be read does not change where
    // the next dialog starts.
    TextTemplatesFolder = FolderOf(file);
    // The controls come first, because TextTypeComboBoxChange picks the frame from the combo and
    // then reads the controls back into Style.
    StyleToControls();
    TextTypeComboBoxChange();
}

void TTextAuswahlDialog::SaveButtonClick()
{
    const QString file =
        ChooseStyleFile(this, true, "steSaveText", "steFileFilterTextArt", "OTX", TextTemplatesFolder);
    if (file.isEmpty())
        return;
    // Makes sure the file gets what the controls show now.
    ControlsToStyle();
    // Saving reports failure by an exception, where loading returns false. The folder is set after
    // the write, so a failed save does not change it.
    try {
        SaveTextArtFile(file.toStdString(), Style);
        TextTemplatesFolder = FolderOf(file);
    } catch (const std::exception& e) {
        ShowErrorMessage("steErrorDuringFileSaving", e.what());
    }
}

// Searches the combo's entries, whose full text is either the bare name or the name with a tag, as
// in "Arial=TA". The comparison is exact, including case. Inside the class this name hides the
// global FontInstalled that StyleFontFaces calls.
bool TTextAuswahlDialog::FontInstalled(const QString& name) const
{
    for (int i = 0; i < scFontComboBox->count(); ++i) {
        const QString full = scFontComboBox->ItemFullText(i);
        if (full == name || full == name + "=TA")
            return true;
    }
    return false;
}

// Swaps only when the aspect crosses 1.19, judged by the old value still in the font. From 1.0 to
// 1.25 "Arial" becomes "Arial Narrow" if that is listed, and back at 1.0 it becomes "Arial" again
// without a look at the list. From 1.25 to 1.3 the name stays, so an "Arial" chosen at a wide
// aspect is kept.
void TTextAuswahlDialog::AdaptFontToScale(TTextArtFontRec& font, double pixelAspect) const
{
    constexpr double narrowFrom = 1.19;
    const std::string name(font.Name.bytes());
    if (pixelAspect >= narrowFrom && font.PixelAspect < narrowFrom && name == "Arial" && FontInstalled("Arial Narrow"))
        font.Name.set("Arial Narrow");
    else if (pixelAspect < narrowFrom && font.PixelAspect >= narrowFrom && name == "Arial Narrow")
        font.Name.set("Arial");
    // Has to come last, since the conditions above compare against the previous aspect.
    font.PixelAspect = pixelAspect;
}

TNewTextForm::TNewTextForm(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setObjectName("NewTextForm");
    setWindowTitle("ste___NewText");
    setFixedSize(218, 120);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setGeometry(8, 8, 201, 73);
    // Lets eventFilter see Escape while the memo has the focus.
    Memo->installEventFilter(this);
    OKButton = new QPushButton("ste&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(38, 88, 80, 25);
    // With auto-default off on both buttons the dialog has no default button, so Enter does not
    // close it.
    OKButton->setAutoDefault(false);
    CancelButton = new QPushButton("ste&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setGeometry(128, 88, 80, 25);
    CancelButton->setAutoDefault(false);
    // Only 1 counts as OK in Execute; 2 and the 0 from closing the window both mean cancelled.
    connect(OKButton, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(2); });
    LocalizeForm(this);
}

// QRect::right() is the last column inside, hence the + 1. In an area of 1024 x 768 at the origin,
// a 218 x 120 window asked for at (1000, 700) opens at (1024 - 218, 768 - 120) = (806, 648). The
// inner max keeps the upper bound from falling below the lower one, which std::clamp requires; a
// window larger than the area starts at its top left corner.
QPoint TNewTextForm::PlaceWithin(QPoint at, QSize size, const QRect& area)
{
    const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

bool TNewTextForm::Execute(int x, int y, QString& text)
{
    // No screen is found for a point outside the screens; then the primary one is used, and
    // without that a fixed 1024 x 768 area.
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    area_ = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The wanted point and the area are kept for showEvent, which places the window again.
    at_ = QPoint(x, y);
    // Before the first show the frame may not be known, so the size counted is at least that of
    // the window itself.
    move(PlaceWithin(at_, frameGeometry().size().expandedTo(size()), area_));
    // The form can be opened repeatedly, and the previous text must not reappear.
    Memo->clear();
    Memo->setFocus();
    if (exec() != 1)
        return false;
    // Trimmed before the test, so a memo holding only line breaks returns false with an empty
    // text. After a cancel the caller's text is not touched.
    text = TrimTrailingControlChars(Memo->toPlainText());
    return !text.isEmpty();
}

// Starts again from the wanted point, not from the current position, so the first placement does
// not add to the second. Shown without Execute, the area is still empty and the window stays where
// it is.
void TNewTextForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The frame is known once the window shows: keep all of it within the area.
    if (!area_.isEmpty())
        move(PlaceWithin(at_, frameGeometry().size().expandedTo(size()), area_));
}

// Escape gives the same result as the Cancel button and is consumed here. Other keys, Enter among
// them, go on to the memo.
bool TNewTextForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        done(2);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
