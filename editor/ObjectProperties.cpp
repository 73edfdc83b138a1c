/*
 * Shows the properties of the selected objects in a tool window and records edits on the map.
 * Filling runs from ShowForObjects through the objects, which write their values into the frames
 * record, to FramesToControls. An edit runs back: Collect takes the selection and a copy of it,
 * ControlsToFrames reads the controls, the copies take the values, and RecordEdit hands over both
 * lists. While filling_ is set the handlers return at once, so filling the controls records
 * nothing. chain_ and lastKind_ decide whether an edit joins the one before it, and tracking_
 * tells the user's window moves from those made here.
 */
#include "editor/ObjectProperties.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>

#include "core/services/Help.h"
#include "core/graphics/ColorHelpers.h"
#include "core/graphics/MapView.h"
#include "ui/SmoothLabel3D.h"
#include "core/objects/ObjectList.h"
#include "core/objects/WorkListResult.h"
#include "core/settings/CoordinateConversion.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "base/RangeError.h"
#include "core/settings/TextFormatting.h"
#include "editor/EditingSeam.h"
#include "editor/MainForm.h"
#include "editor/MainFormToolBar.h"
#include "platform/widgets/BMSpinEdit.h"
#include "platform/widgets/ColorPickCombo.h"
#include "platform/widgets/MapViewWidget.h"

namespace {

// Marks StoredLeft and StoredTop as holding no place of the user's. ClampPosition has to skip it,
// or the marker would be pulled onto the screen and then pass for a stored place.
constexpr int32_t kNotSet = -123456;
// Largest distance in pixels, on both axes at once, at which a dragged window still jumps to its
// default place.
constexpr int kSnap = 8;

// Accepts a whole number with spaces around it and a leading plus, which from_chars itself
// refuses: " +12 " gives 12. Blank text, "1.5", "12px" and numbers too large for 64 bits return
// false. With "12px" the value has already been set to 12 by then, so callers must go by the
// result and not by the value.
bool WholeNumber(const std::string& text, int64_t& value)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const auto last = text.find_last_not_of(' ');
    const char* b = text.data() + first;
    const char* e = text.data() + last + 1;
    if (*b == '+')
        ++b;
    const auto [end, error] = std::from_chars(b, e, value);
    // The second test makes sure the number reaches to the last character that is not a space;
    // from_chars alone would be content with leading digits.
    return error == std::errc() && end == e;
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// The characters of an input mask that stand for typed characters; the others
// are shown as they are.
bool IsMaskInput(QChar c) { return QStringLiteral("AaNnXx90Dd#HhBb").contains(c); }
// A Qt input mask may carry its blank character after a semicolon; that part is cut off, as it
// matches no position in the shown text.
QString MaskOf(const QLineEdit* edit) { return edit->inputMask().section(';', 0, 0); }

} // namespace

// Spreads a code without separators over the mask's input positions and puts the mask's own
// characters between them. With a mask "00-00" the code "123" becomes "12-3 ": missing characters
// turn into spaces and surplus ones are dropped. Without a mask the code is shown unchanged.
void SetPositionCode(QLineEdit* edit, const std::string& code)
{
    const QString mask = MaskOf(edit);
    const QString text = QString::fromStdString(code);
    QString shown;
    qsizetype next = 0;
    // The index into the code moves on only at input positions, so a separator uses up no
    // character of it.
    for (const QChar m : mask)
        shown += IsMaskInput(m) ? (next < text.size() ? text[next++] : QChar(' ')) : m;
    edit->setText(mask.isEmpty() ? text : shown);
}

// The reverse of SetPositionCode: keeps the characters at the mask's input positions, so "12-3 "
// under "00-00" gives "123". It reads displayText because text() leaves blanks out under a mask,
// which would shift the characters against the mask.
std::string PositionCode(const QLineEdit* edit)
{
    const QString mask = MaskOf(edit);
    const QString shown = edit->displayText();
    if (mask.isEmpty())
        return shown.toStdString();
    QString code;
    for (qsizetype i = 0; i < mask.size() && i < shown.size(); ++i)
        if (IsMaskInput(mask[i]))
            code += shown[i];
    // Only blanks at the end go. One in the middle stays, since removing it would move the digits
    // after it to other places of the code.
    while (code.endsWith(' '))
        code.chop(1);
    return code.toStdString();
}

// Unreadable text, zero and negative numbers keep the previous size, and sizes above 512 become
// 512. The limit is applied in 64 bits, before the narrowing, so a huge number cannot wrap round
// to a small or negative one.
int32_t FontSizeFromText(const std::string& text, int32_t previous)
{
    int64_t v = 0;
    if (!WholeNumber(text, v) || v <= 0)
        return previous;
    return int32_t(std::min<int64_t>(v, 512));
}

// Unlike a font size, a side has no previous value to return to: unreadable text gives the
// minimum. "abc" and "1" both give 2, "20000" gives 9999.
int32_t PictureSideFromText(const std::string& text)
{
    int64_t v = 0;
    if (!WholeNumber(text, v))
        return 2;
    return int32_t(std::clamp<int64_t>(v, 2, 9999));
}

// Works out the other side from the picture's own proportions: for a picture of 800 by 600, a
// width of 400 gives 400 * 600 / 800 = 300. The product is formed in double, so large sides do not
// overflow. If the own side is zero or less there is no proportion to divide by, and the given
// side is returned.
int32_t FollowingSide(int32_t side, int32_t ownSide, int32_t ownOtherSide)
{
    if (ownSide <= 0)
        return side;
    return checked::Round(double(side) * ownOtherSide / ownSide);
}

// Tells whether an edit is to be merged with the one before it. The first edit of a chain never
// merges; later ones do when their kind equals the last. MergeNone ends the chain. The kinds size,
// size, width, width give false, true, false, true.
bool JoinsChain(bool& chainActive, uint8_t& lastKind, uint8_t kind)
{
    bool merge = false;
    if (kind == MergeNone) {
        chainActive = false;
    } else if (chainActive) {
        merge = lastKind == kind;
    } else {
        chainActive = true;
    }
    // Stored even when nothing merges: a change of kind leaves the chain active, and the next edit
    // of the new kind must find its own kind here.
    lastKind = kind;
    return merge;
}

// The kind frames as the objects fill and read them, shown on the window's pages.
class TObjectPropertyForm::TFrames : public TObjectPropertyFrames {
public:
    explicit TFrames(QStackedWidget* pages) : pages_(pages) {}
    int32_t ShowFrame(TPropertyFrameKind kind) override
    {
        // Remembered because the objects choose the frame themselves; ShowForObjects looks here
        // afterwards to see which one it was.
        Shown = kind;
        pages_->setCurrentIndex(int(kind));
        QWidget* page = pages_->currentWidget();
        // The height goes back through the object's ShowProperties to its caller.
        return page->sizeHint().height();
    }

private:
    QStackedWidget* pages_;
};

// Builds all controls first and connects them last. Some of the set-up, such as giving a spin box
// a range that excludes its current value, already emits change signals, and these must not reach
// the handlers while frames_ and other controls are still missing.
TObjectPropertyForm::TObjectPropertyForm(TOrmelindMainForm& mainForm)
    : QDialog(&mainForm, Qt::Tool | Qt::WindowStaysOnTopHint), main_(mainForm), before_(std::make_unique<TObjectList>()),
      after_(std::make_unique<TObjectList>())
{
    setObjectName("ObjectPropertyForm");
    setWindowTitle("ste___ObjectProperties");
    setProperty("helpContext", 90);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    ObjectTypeLabel = new TSmoothLabel3D(this);
    ObjectTypeLabel->setObjectName("ObjectTypeLabel");
    // Centred in a width of its own that the caption never changes: a label that
    // sized itself to its caption would move under the layout and leave a ghost.
    ObjectTypeLabel->SetAlignment(TLabelAlignment::taCenter);
    ObjectTypeLabel->SetAutoSize(false);
    ObjectTypeLabel->SetTransparent(true);
    QFont kindFont = ObjectTypeLabel->LabelFont();
    kindFont.setPixelSize(19);
    ObjectTypeLabel->SetLabelFont(kindFont);
    ObjectTypeLabel->SetCaption(QString::fromStdString(Translate("steObjects")));
    ObjectTypeLabel->setMinimumHeight(28);
    ObjectTypeLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The caption row: the kind, then the roll-up and close buttons.
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(ObjectTypeLabel, 1);
    RollUpButton = new QToolButton(this);
    RollUpButton->setObjectName("RollUpButton");
    RollUpButton->setArrowType(Qt::UpArrow);
    RollUpButton->setAutoRaise(true);
    CloseButton = new QToolButton(this);
    CloseButton->setObjectName("CloseButton");
    CloseButton->setText(QString::fromUtf8("\u2715"));
    CloseButton->setAutoRaise(true);
    captionRow->addWidget(RollUpButton);
    captionRow->addWidget(CloseButton);
    layout->addLayout(captionRow);
    connect(RollUpButton, &QToolButton::clicked, this, [this] { SetRolledUp(!rolledUp_); });
    // Goes through close() and not hide(), so that closeEvent runs and the menu action is switched
    // off as well.
    connect(CloseButton, &QToolButton::clicked, this, [this] { close(); });

    PositionBox = new QGroupBox("stePosition", this);
    PositionBox->setObjectName("PositionBox");
    auto* pos = new QFormLayout(PositionBox);
    ChangeableCheckBox = new QCheckBox("steChangeable");
    ChangeableCheckBox->setObjectName("ChangeableCheckBox");
    LatitudeEdit = new QLineEdit;
    LatitudeEdit->setObjectName("LatitudeEdit");
    LatitudeEdit->setInputMask(QString::fromUtf8(LatitudeEditMask));
    LongitudeEdit = new QLineEdit;
    LongitudeEdit->setObjectName("LongitudeEdit");
    LongitudeEdit->setInputMask(QString::fromUtf8(LongitudeEditMask));
    pos->addRow(ChangeableCheckBox);
    pos->addRow("steLatitude_dp", LatitudeEdit);
    pos->addRow("steLongitude_dp", LongitudeEdit);
    layout->addWidget(PositionBox);

    // The pages have to be added in the order of the TPropertyFrameKind values, because ShowFrame
    // uses the value directly as the page index. A new kind needs its page at the matching place.
    PropertyPanel = new QStackedWidget(this);
    PropertyPanel->setObjectName("PropertyPanel");
    PropertyPanel->addWidget(new QWidget);   // several kinds: no frame
    {   // text
        auto* page = new QWidget;
        auto* f = new QFormLayout(page);
        Memo = new QPlainTextEdit;
        Memo->setObjectName("Memo");
        Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        Memo->setFixedHeight(54);
        FontSizeComboBox = new QComboBox;
        FontSizeComboBox->setObjectName("FontSizeComboBox");
        FontSizeComboBox->setEditable(true);
        FontSizeComboBox->setMaxVisibleItems(24);
        for (int size : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 96})
            FontSizeComboBox->addItem(QString::number(size));
        TextColorCombo = new TColorPickCombo;
        TextColorCombo->setObjectName("TextColorPickCombo");
        TextColorCombo->SetOtherButtonCaption("steOtherColors");
        f->addRow(Memo);
        f->addRow("steFontSize_dp", FontSizeComboBox);
        f->addRow("steFontColor_dp", TextColorCombo);
        PropertyPanel->addWidget(page);
    }
    {   // symbol
        auto* page = new QWidget;
        auto* f = new QFormLayout(page);
        SizeSpinEdit = new QSpinBox;
        SizeSpinEdit->setObjectName("SizeSpinEdit");
        SizeSpinEdit->setRange(2, 999);
        SymbolColorCombo = new TColorPickCombo;
        SymbolColorCombo->setObjectName("SymbolColorPickCombo");
        f->addRow("steSize_dp", SizeSpinEdit);
        f->addRow("steColor_dp", SymbolColorCombo);
        PropertyPanel->addWidget(page);
    }
    {   // picture
        auto* page = new QWidget;
        auto* f = new QFormLayout(page);
        WidthEdit = new QLineEdit;
        WidthEdit->setObjectName("WidthEdit");
        HeightEdit = new QLineEdit;
        HeightEdit->setObjectName("HeightEdit");
        FixAspectCheckBox = new QCheckBox("steOriginalAspect");
        FixAspectCheckBox->setObjectName("FixAspectCheckBox");
        OriginalSizeCheckBox = new QCheckBox("steOriginalSize");
        OriginalSizeCheckBox->setObjectName("OriginalSizeCheckBox");
        f->addRow("steWidth_dp", WidthEdit);
        f->addRow("steHeight_dp", HeightEdit);
        f->addRow(FixAspectCheckBox);
        f->addRow(OriginalSizeCheckBox);
        PropertyPanel->addWidget(page);
    }
    {   // path
        auto* page = new QWidget;
        auto* f = new QFormLayout(page);
        PathColorCombo = new TColorPickCombo;
        PathColorCombo->setObjectName("PathColorPickCombo");
        WidthSpinEdit = new QSpinBox;
        WidthSpinEdit->setObjectName("WidthSpinEdit");
        WidthSpinEdit->setRange(1, 99);
        SmoothingSpinEdit = new TBMSpinEdit;
        SmoothingSpinEdit->setObjectName("SmoothingSpinEdit");
        SmoothingSpinEdit->SetRange(0, 4);
        SmoothingSpinEdit->Increment = 0.1;
        SmoothingSpinEdit->SetPrecision(1);
        ProgressSpinEdit = new TBMSpinEdit;
        ProgressSpinEdit->setObjectName("ProgressSpinEdit");
        ProgressSpinEdit->SetRange(0, 100);
        ProgressSpinEdit->Increment = 0.1;
        ProgressSpinEdit->SetPrecision(1);
        ProgressSpinEdit->SetValueUnit("%");
        f->addRow("steColor_dp", PathColorCombo);
        f->addRow("steWidth_dp", WidthSpinEdit);
        f->addRow("steSmoothing_dp", SmoothingSpinEdit);
        f->addRow("steProgress_dp", ProgressSpinEdit);
        PropertyPanel->addWidget(page);
    }
    layout->addWidget(PropertyPanel);
    auto* opacityRow = new QHBoxLayout;
    opacityRow_ = opacityRow;
    auto* opacityLabel = new QLabel("steOpacity_dp");
    opacityLabel->setObjectName("OpacityLabel");
    OpacityBMSpinEdit = new TBMSpinEdit;
    OpacityBMSpinEdit->setObjectName("OpacityBMSpinEdit");
    OpacityBMSpinEdit->SetRange(0, 100);
    OpacityBMSpinEdit->Increment = 1;
    OpacityBMSpinEdit->SetPrecision(0);
    OpacityBMSpinEdit->SetValueUnit("%");
    opacityRow->addWidget(opacityLabel);
    opacityRow->addWidget(OpacityBMSpinEdit);
    layout->addLayout(opacityRow);
    auto* buttons = new QHBoxLayout;
    buttonRow_ = buttons;
    AdvancedButton = new QPushButton("ste&Advanced_ppp");
    AdvancedButton->setObjectName("AdvancedButton");
    HelpButton = new QPushButton("ste&Help");
    HelpButton->setObjectName("HelpButton");
    buttons->addWidget(AdvancedButton);
    buttons->addWidget(HelpButton);
    layout->addLayout(buttons);
    frames_ = std::make_unique<TFrames>(PropertyPanel);

    // Every control applies its edit; nothing happens while the window is filled.
    connect(OpacityBMSpinEdit, &TBMSpinEdit::Changed, this, [this] { ApplyOpacity(); });
    connect(ChangeableCheckBox, &QCheckBox::clicked, this, [this] { ChangeableClick(); });
    connect(LatitudeEdit, &QLineEdit::editingFinished, this, [this] { ApplyPosition(); });
    connect(LongitudeEdit, &QLineEdit::editingFinished, this, [this] { ApplyPosition(); });
    connect(AdvancedButton, &QPushButton::clicked, this, [this] { AdvancedClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(90); });
    // A QPlainTextEdit has no editingFinished signal, so the event filter watches for the loss of
    // focus instead.
    Memo->installEventFilter(this);
    // A size can be picked from the list or typed; both ways end in the same check of the text.
    connect(FontSizeComboBox, &QComboBox::activated, this, [this](int) { FontSizeExit(); });
    connect(FontSizeComboBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { FontSizeExit(); });
    for (TColorPickCombo* combo : {TextColorCombo, SymbolColorCombo, PathColorCombo})
        connect(combo, &TColorPickCombo::ColorChanged, this, [this] {
            // The window is made active before the edit is applied. MergeNone then keeps two
            // colour choices in a row as two separate edits.
            FocusIfVisible();
            ApplyChanges(MergeNone);
        });
    // A spin box signals at each step. With a kind of their own, the steps from 10 to 15 form one
    // chain instead of five separate edits.
    connect(SizeSpinEdit, &QSpinBox::valueChanged, this, [this](int) { ApplyChanges(MergeSymbolSize); });
    connect(WidthSpinEdit, &QSpinBox::valueChanged, this, [this](int) { ApplyChanges(MergePathWidth); });
    connect(SmoothingSpinEdit, &TBMSpinEdit::Changed, this, [this] {
        // A value above the maximum is brought down to it before ControlsToFrames reads the
        // control.
        if (SmoothingSpinEdit->Value() > SmoothingSpinEdit->MaxValue())
            SmoothingSpinEdit->SetValue(SmoothingSpinEdit->MaxValue());
        ApplyChanges(MergeSmoothing);
    });
    connect(ProgressSpinEdit, &TBMSpinEdit::Changed, this, [this] { ApplyChanges(MergeProgress); });
    connect(WidthEdit, &QLineEdit::editingFinished, this, [this] { PictureSideExit(true); });
    connect(HeightEdit, &QLineEdit::editingFinished, this, [this] { PictureSideExit(false); });
    // clicked is emitted for the user's clicks but not for setChecked, so filling the box does not
    // come here. On ticking, the width is kept and the height follows it; unticking leaves both
    // sides as they are and applies just the flag.
    connect(FixAspectCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        if (filling_)
            return;
        if (on)
            HeightEdit->setText(QString::number(FollowingSide(PictureSideFromText(Text(WidthEdit)),
                                                              frames_->Picture.PictureWidth,
                                                              frames_->Picture.PictureHeight)));
        ApplyChanges(MergeNone);
    });
    connect(OriginalSizeCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        if (filling_)
            return;
        if (on) {
            // setText emits no editingFinished, so PictureSideExit does not run for the two sides
            // and the change is applied once, below.
            WidthEdit->setText(QString::number(frames_->Picture.PictureWidth));
            HeightEdit->setText(QString::number(frames_->Picture.PictureHeight));
        }
        ApplyChanges(MergeNone);
    });
}

// Applies the memo's text when it loses the focus. The event is still passed on, as the memo needs
// it for its own handling of the focus.
bool TObjectPropertyForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo && event->type() == QEvent::FocusOut)
        ApplyChanges(MergeNone);
    return QDialog::eventFilter(watched, event);
}

// Defined here, after TFrames, because deleting frames_ needs the complete type.
TObjectPropertyForm::~TObjectPropertyForm() = default;

// Must run with filling_ set, as ShowForObjects does: setValue on the spin boxes emits
// valueChanged, which would otherwise apply half-filled controls to the selection.
void TObjectPropertyForm::FramesToControls()
{
    const TObjectPropertyFrames& f = *frames_;
    // Newlines go between the lines and not after the last, so that splitting at newlines in
    // ControlsToFrames gives the same lines back. An empty list is the exception and returns as
    // one empty line.
    Memo->setPlainText(QString::fromStdString([&] {
        std::string text;
        for (size_t i = 0; i < f.Text.MemoLines.size(); ++i)
            text += (i ? "\n" : "") + f.Text.MemoLines[i];
        return text;
    }()));
    Memo->setEnabled(f.Text.MemoEnabled);
    FontSizeComboBox->setEditText(QString::fromStdString(f.Text.FontSizeText));
    int64_t shownSize = 0;
    // The size FontSizeExit falls back on when the typed text is no use. It is kept within 1 to
    // 512, and is 10 when the frame's text is not a number.
    rememberedFontSize_ = WholeNumber(f.Text.FontSizeText, shownSize) ? int32_t(std::clamp<int64_t>(shownSize, 1, 512)) : 10;
    TextColorCombo->SetSelectedColor(TColorToQColor(f.Text.Color));
    SizeSpinEdit->setValue(f.Symbol.Size);
    SymbolColorCombo->setVisible(f.Symbol.ColorVisible);
    SymbolColorCombo->SetSelectedColor(TColorToQColor(f.Symbol.Color));
    WidthEdit->setText(QString::fromStdString(f.Picture.WidthText));
    HeightEdit->setText(QString::fromStdString(f.Picture.HeightText));
    OriginalSizeCheckBox->setChecked(f.Picture.OriginalSize);
    FixAspectCheckBox->setChecked(f.Picture.FixAspect);
    // OriginalSizeCheckBox is left out, so it stays usable while the sides are locked.
    for (QWidget* w : {static_cast<QWidget*>(WidthEdit), static_cast<QWidget*>(HeightEdit),
                       static_cast<QWidget*>(FixAspectCheckBox)})
        w->setEnabled(f.Picture.SizesEnabled);
    PathColorCombo->SetSelectedColor(TColorToQColor(f.Path.Color));
    WidthSpinEdit->setValue(f.Path.Width);
    SmoothingSpinEdit->Loading = true;
    SmoothingSpinEdit->SetValue(f.Path.Smoothing);
    SmoothingSpinEdit->Loading = false;
    ProgressSpinEdit->Loading = true;
    ProgressSpinEdit->SetValue(f.Path.Progress);
    ProgressSpinEdit->Loading = false;
}

// Writes the values of all frames, shown or not; what is used is up to the objects that read them.
// PictureWidth, PictureHeight and the enabling flags are not touched and keep what the last
// filling gave them, which the aspect calculations rely on.
void TObjectPropertyForm::ControlsToFrames()
{
    TObjectPropertyFrames& f = *frames_;
    f.Text.MemoLines.clear();
    for (const QString& line : Memo->toPlainText().split('\n'))
        f.Text.MemoLines.push_back(line.toStdString());
    f.Text.FontSizeText = FontSizeComboBox->currentText().toStdString();
    f.Text.Color = QRgbToTColor(TextColorCombo->SelectedColor().rgb());
    f.Symbol.Size = SizeSpinEdit->value();
    f.Symbol.Color = QRgbToTColor(SymbolColorCombo->SelectedColor().rgb());
    f.Picture.WidthText = Text(WidthEdit);
    f.Picture.HeightText = Text(HeightEdit);
    f.Picture.OriginalSize = OriginalSizeCheckBox->isChecked();
    f.Picture.FixAspect = FixAspectCheckBox->isChecked();
    f.Path.Color = QRgbToTColor(PathColorCombo->SelectedColor().rgb());
    f.Path.Width = WidthSpinEdit->value();
    f.Path.Smoothing = SmoothingSpinEdit->Value();
    f.Path.Progress = ProgressSpinEdit->Value();
}

// Fills the window from the selection, or hides it when nothing is selected or the display is
// switched off. With show false an open window is refreshed but a hidden one stays hidden. Both
// flags are restored only at the end, so an early return added in between would leave the handlers
// and the tracking of moves dead.
void TObjectPropertyForm::ShowForObjects(const TObjectList& objects, bool show)
{
    tracking_ = false;
    filling_ = true;
    if (objects.Count() > 0 && main_.ObjectPropertiesVisible()) {
        TVectorObject& first = objects.GetObject(0);
        const bool mixed = objects.HasMixedKinds();
        ObjectTypeLabel->SetCaption(QString::fromStdString(Translate(mixed ? "steObjects" : first.GetKindName())));
        // A position makes sense for one object that is no path or point. In the other cases the
        // edits show the codes of a zero position and the whole box is disabled.
        const bool single = objects.Count() == 1 && !objects.HasPathsOrPoints();
        const TObjectPositionRec p = single ? first.GetPosition() : TObjectPositionRec{0, 0, 0, 0};
        // The codes as filled are kept, so that ApplyPosition can tell an edited position from one
        // merely left.
        longitudeText_ = FormatLongitudeCode(p.Lon);
        latitudeText_ = FormatLatitudeCode(p.Lat);
        SetPositionCode(LongitudeEdit, longitudeText_);
        SetPositionCode(LatitudeEdit, latitudeText_);
        ChangeableCheckBox->setChecked(single && first.GetMovable());
        PositionBox->setEnabled(single);
        LongitudeEdit->setEnabled(ChangeableCheckBox->isChecked());
        LatitudeEdit->setEnabled(ChangeableCheckBox->isChecked());
        // Several objects of one kind are shown through the first of them, which fills the frame
        // for all; objects of different kinds have no frame in common.
        if (mixed)
            frameHeight_ = frames_->ShowFrame(TPropertyFrameKind::None);
        else if (objects.Count() == 1)
            frameHeight_ = first.ShowProperties(*frames_);
        else
            frameHeight_ = first.ShowPropertiesMulti(*frames_);
        if (!mixed && frames_->Shown == TPropertyFrameKind::None)
            frames_->ShowFrame(TPropertyFrameKind::None);
        FramesToControls();
        // The panel is as high as the frame it shows.
        PropertyPanel->setFixedHeight(PropertyPanel->currentWidget()->sizeHint().height());
        // ApplyOpacity tests Loading as well as filling_. The value shown is the first object's,
        // even if the others differ.
        OpacityBMSpinEdit->Loading = true;
        OpacityBMSpinEdit->SetValue(first.GetOpacity());
        OpacityBMSpinEdit->Loading = false;
        // The dialog's changes are carried from one object to the rest, which needs objects of one
        // kind.
        AdvancedButton->setEnabled(!mixed);
        adjustSize();
        fullClientHeight_ = height();
        if (show && !isVisible()) {
            // Showing a window can take the activation away from the main window. It is handed
            // back unless this window had it before, so that selecting an object does not move the
            // keyboard here.
            const bool active = isActiveWindow();
            PlaceDefault();
            QDialog::show();
            if (!active)
                main_.activateWindow();
        }
    } else if (isVisible()) {
        hide();
    }
    filling_ = false;
    tracking_ = true;
}

// Fills before_ with the selection and after_ with copies of it. Edits go to the copies, so
// before_ still holds the old values when both lists are recorded. Returns false for an empty or
// mixed selection, and callers must then stop. The two lists are reused, so the next call replaces
// what the last edit left in them.
bool TObjectPropertyForm::Collect()
{
    editing::CollectSelection(main_.MapImage(), *before_);
    after_->Clear();
    after_->AddCopies(*before_);
    return before_->Count() > 0 && !before_->HasMixedKinds();
}

// The edit goes to the map first; then the tool bar takes over the style of the edited objects.
void TObjectPropertyForm::RecordEdit(TObjectList& before, TObjectList& after, bool merge)
{
    editing::ApplyPropertyEdit(main_.MapImage(), before, after, merge);
    main_.ToolFrame->TakeStyleFromObject(after);
}

// The common way for edits made on the frame pages. It may be called when nothing was changed, as
// on leaving a field: the edit is recorded only if at least one object reports a change.
void TObjectPropertyForm::ApplyChanges(uint8_t mergeKind)
{
    if (filling_)
        return;
    BeginBusy();
    if (Collect()) {
        ControlsToFrames();
        TVectorObject& reference = after_->GetObject(0);
        bool changed = false;
        // Runs backwards because the reference is object 0 itself. Handled last, it still has its
        // old values while the others are compared with it. The call stands before the "or", since
        // the other way round the objects after the first changed one would be skipped.
        for (int32_t i = after_->Count() - 1; i >= 0; --i)
            changed = after_->GetObject(i).ReadProperties(*frames_, reference) || changed;
        // JoinsChain is called only for a real change, so an edit without effect neither starts a
        // chain nor breaks one.
        if (changed)
            RecordEdit(*before_, *after_, JoinsChain(chain_, lastKind_, mergeKind));
    }
    EndBusy();
}

// Opacity belongs to no frame, so it is set on the objects directly, rounded to a whole
// percentage. Only objects with a different opacity count as changed; if all have it already,
// nothing is recorded and the chain stays as it was.
void TObjectPropertyForm::ApplyOpacity()
{
    if (filling_ || OpacityBMSpinEdit->Loading)
        return;
    if (!Collect())
        return;
    const double v = std::clamp(OpacityBMSpinEdit->Value(), 0.0, 100.0);
    const int32_t opacity = checked::Round(v);
    bool changed = false;
    for (int32_t i = 0; i < after_->Count(); ++i) {
        TVectorObject& o = after_->GetObject(i);
        if (o.GetOpacity() != opacity) {
            o.SetOpacity(opacity);
            changed = true;
        }
    }
    if (changed)
        RecordEdit(*before_, *after_, JoinsChain(chain_, lastKind_, MergeOpacity));
}

// Also called when a field is merely left or the window loses the activation, so it first compares
// the codes with those last shown. Without that, each such call would record an edit.
void TObjectPropertyForm::ApplyPosition()
{
    if (filling_)
        return;
    const double lon = ParseLongitudeCode(PositionCode(LongitudeEdit));
    const double lat = ParseLatitudeCode(PositionCode(LatitudeEdit));
    if (PositionCode(LongitudeEdit) == longitudeText_ && PositionCode(LatitudeEdit) == latitudeText_)
        return;
    // The edits show the normalised codes.
    SetPositionCode(LongitudeEdit, FormatLongitudeCode(lon));
    SetPositionCode(LatitudeEdit, FormatLatitudeCode(lat));
    // Read back from the edits, in the form the comparison above uses. A second signal for the
    // same input, such as leaving the field after Enter, then finds no difference.
    longitudeText_ = PositionCode(LongitudeEdit);
    latitudeText_ = PositionCode(LatitudeEdit);
    if (!Collect() || after_->Count() != 1)
        return;
    TVectorObject& o = after_->GetObject(0);
    TObjectPositionRec p = o.GetPosition();
    p.Lon = lon;
    p.Lat = lat;
    int32_t x = 0, y = 0;
    // A place with no pixel on the current map hides the object; its geographic position is still
    // changed, and X and Y keep their old values.
    if (GeoToMapPixel(lon, lat, x, y)) {
        p.X = x;
        p.Y = y;
    } else {
        o.SetVisible(false);
    }
    o.SetPosition(p);
    // A new position stands alone: it is not merged, and the edit after it starts a new chain.
    chain_ = false;
    RecordEdit(*before_, *after_, false);
}

// The position edits can be used only while the object is movable, so they follow the box at once,
// before the flag is written to the object.
void TObjectPropertyForm::ChangeableClick()
{
    if (filling_)
        return;
    LongitudeEdit->setEnabled(ChangeableCheckBox->isChecked());
    LatitudeEdit->setEnabled(ChangeableCheckBox->isChecked());
    if (!Collect() || after_->Count() != 1)
        return;
    after_->GetObject(0).SetMovable(ChangeableCheckBox->isChecked());
    chain_ = false;
    RecordEdit(*before_, *after_, false);
}

// Opens the first object's own dialog and carries the result to the whole selection. The dialog
// works on a clone, so cancelling it leaves nothing to undo.
void TObjectPropertyForm::AdvancedClick()
{
    if (filling_ || !Collect())
        return;
    chain_ = false;
    TVectorObject& first = after_->GetObject(0);
    // A second clone keeps the state before the dialog. ApplyStyleChange gets both, so an object
    // can tell what was changed in the dialog from what merely differs between it and the first
    // object.
    const std::unique_ptr<TVectorObject> unedited = first.Clone();
    const std::unique_ptr<TVectorObject> edited = first.Clone();
    if (!edited->EditDialog())
        return;
    // Set only after the dialog has closed, so that the busy state does not cover the time the
    // user spends in it.
    BeginBusy();
    bool changed = false;
    for (int32_t i = after_->Count() - 1; i >= 0; --i)
        changed = after_->GetObject(i).ApplyStyleChange(*unedited, *edited) || changed;
    if (changed)
        RecordEdit(*before_, *after_, false);
    EndBusy();
}

// The accepted number is written back before ApplyChanges, because ControlsToFrames reads the text
// of the box. With 12 remembered, typing "abc" shows 12 again and applies 12.
void TObjectPropertyForm::FontSizeExit()
{
    if (filling_)
        return;
    const int32_t size = FontSizeFromText(FontSizeComboBox->currentText().toStdString(), rememberedFontSize_);
    rememberedFontSize_ = size;
    FontSizeComboBox->setEditText(QString::number(size));
    ApplyChanges(MergeNone);
}

void TObjectPropertyForm::PictureSideExit(bool width)
{
    if (filling_)
        return;
    QLineEdit* edit = width ? WidthEdit : HeightEdit;
    const int32_t side = PictureSideFromText(Text(edit));
    edit->setText(QString::number(side));
    // With the aspect fixed, the side just left leads and the other follows. For a picture of 800
    // by 600, a width of 400 sets the height to 300, and a height of 150 sets the width to 200;
    // the arguments are swapped for the second case.
    if (FixAspectCheckBox->isChecked()) {
        const int32_t pw = frames_->Picture.PictureWidth, ph = frames_->Picture.PictureHeight;
        if (width)
            HeightEdit->setText(QString::number(FollowingSide(side, pw, ph)));
        else
            WidthEdit->setText(QString::number(FollowingSide(side, ph, pw)));
    }
    ApplyChanges(MergePictureSize);
}

// The top right corner of the map view, in screen coordinates. With a view 1000 wide and a window
// 240 wide, x is 758 from the view's left edge. It depends on the current width, so the window
// must have its final size before it is placed.
QPoint TObjectPropertyForm::DefaultPlace() const
{
    QWidget* view = main_.MapImageWidget();
    return view->mapToGlobal(QPoint(view->width() - frameGeometry().width() - 2, -2));
}

// A place chosen by the user wins, but only if both coordinates are set; it is first brought back
// onto the screen.
void TObjectPropertyForm::PlaceDefault()
{
    if (StoredLeft != kNotSet && StoredTop != kNotSet) {
        ClampPosition();
        move(StoredLeft, StoredTop);
        return;
    }
    // The old state is put back instead of plain true, because ShowForObjects calls this with
    // tracking already off and needs it to stay off.
    const bool was = tracking_;
    tracking_ = false;
    move(DefaultPlace());
    tracking_ = was;
}

// Lets up to half the window hang over an edge, so that enough remains to take hold of. With a
// screen 1920 wide and a window 240 wide, the left side stays between -120 and 1800.
void TObjectPropertyForm::ClampPosition()
{
    const QScreen* display = screen();
    if (!display)
        return;
    const QRect s = display->geometry();
    const int w = frameGeometry().width(), h = frameGeometry().height();
    if (StoredLeft != kNotSet)
        StoredLeft = std::clamp(StoredLeft, -(w / 2), s.width() - w / 2);
    if (StoredTop != kNotSet)
        StoredTop = std::clamp(StoredTop, -(h / 2), s.height() - h / 2);
}

void TObjectPropertyForm::FocusIfVisible()
{
    if (isVisible() && isEnabled())
        activateWindow();
}

bool TObjectPropertyForm::RolledUp() const { return rolledUp_; }

// Leaves only the caption row. The hidden parts take no room in the layout, so adjustSize can
// shrink the window to it, and rolling down makes it grow again.
void TObjectPropertyForm::SetRolledUp(bool rolled)
{
    rolledUp_ = rolled;
    RollUpButton->setArrowType(rolled ? Qt::DownArrow : Qt::UpArrow);
    PositionBox->setVisible(!rolled);
    PropertyPanel->setVisible(!rolled);
    // A layout has no visibility of its own, so the widgets in the two rows are switched one by
    // one.
    for (QLayout* row : {opacityRow_, buttonRow_})
        for (int i = 0; row && i < row->count(); ++i)
            if (QWidget* w = row->itemAt(i)->widget())
                w->setVisible(!rolled);
    adjustSize();
}

void TObjectPropertyForm::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Moves made while the window is being filled or is hidden are not the user's choice and must
    // not be stored.
    if (!tracking_ || !isVisible())
        return;
    const QPoint place = DefaultPlace();
    // Near the default place the stored one is forgotten, so the window goes by the map view again
    // when next opened. With the default x at 758, dropping it at 764 snaps, while 767 is stored.
    if (std::abs(x() - place.x()) <= kSnap && std::abs(y() - place.y()) <= kSnap) {
        StoredLeft = StoredTop = kNotSet;
        // The move below raises another moveEvent, which must not be taken for one of the user's.
        tracking_ = false;
        move(place);
        tracking_ = true;
    } else {
        StoredLeft = x();
        StoredTop = y();
    }
}

// The main window's edit shortcuts are off while this window is active and come back when it is
// not. On losing the activation, values still standing in the controls are applied; if they are
// unchanged, nothing is recorded.
void TObjectPropertyForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Ended before the filling_ test, so that edits made before and after a change of window are
    // not merged, even if the change comes during filling.
    chain_ = false;
    if (filling_)
        return;
    if (isActiveWindow()) {
        main_.DeactivateEditShortCuts();
    } else {
        main_.ActivateEditShortCuts();
        ApplyPosition();
        ApplyChanges(MergeNone);
    }
}

// Runs for a real close only. ShowForObjects uses hide(), which sends no close event, so the
// action stays checked when the selection becomes empty and the window can return with the next
// one.
void TObjectPropertyForm::closeEvent(QCloseEvent* event)
{
    // The close button switches the display off.
    if (QAction* a = main_.Action("ViewObjectPropertiesAction"))
        a->setChecked(false);
    QDialog::closeEvent(event);
}

void TObjectPropertyForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(90);
        return;
    }
    // Swallowed because QDialog answers Escape by hiding the window without a close event, which
    // would leave the action checked.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
