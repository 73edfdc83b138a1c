#pragma once
// The object property window: a floating tool window beside the map that shows
// the selected objects (their kind, geographic position, whether they may be
// moved, their opacity and the properties of their kind) and applies every
// edit to the map as a recorded step; repeated edits of one numeric property
// in a row join into one step (the merge kinds below).
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

#include "core/objects/ObjectEditing.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QToolButton;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class TBMSpinEdit;
class TColorPickCombo;
class TObjectList;
class TOrmelindMainForm;
class TSmoothLabel3D;

// Merge kinds: edits of the same kind in a row join into one step; 0 never joins.
enum TPropertyMerge : uint8_t {
    MergeNone = 0,
    MergeSymbolSize = 1,
    MergeOpacity = 2,
    MergePictureSize = 3,
    MergePathWidth = 4,
    MergeSmoothing = 5,
    MergeProgress = 6,
};

// The position edits show a position code (degrees, minutes, seconds and the
// hemisphere letter, as the text formatting writes it) through a mask with the
// degree, minute and second signs; the code is the edit's text without them.
inline constexpr const char* LatitudeEditMask = " 00\u00B000'00''a; ";
inline constexpr const char* LongitudeEditMask = "000\u00B000'00''a; ";
void SetPositionCode(QLineEdit* edit, const std::string& code);
std::string PositionCode(const QLineEdit* edit);

// A font size typed into the text frame: a number above 512 becomes 512; no
// number, or one of 0 or less, gives the previous size.
int32_t FontSizeFromText(const std::string& text, int32_t previous);
// A picture side typed into the picture frame: 2..9999, 2 for no number.
int32_t PictureSideFromText(const std::string& text);
// The other side that keeps the picture's own aspect (halves to even).
int32_t FollowingSide(int32_t side, int32_t ownSide, int32_t ownOtherSide);
// Whether the merge chain joins an edit of this kind to the last one; updates the chain.
bool JoinsChain(bool& chainActive, uint8_t& lastKind, uint8_t kind);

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
    // A stored position keeps at least half the window on the screen.
    void ClampPosition();
    void FocusIfVisible();

    // The edits.
    void ApplyChanges(uint8_t mergeKind);
    void ApplyOpacity();
    void ApplyPosition();
    void ChangeableClick();
    void AdvancedClick();
    void RecordEdit(TObjectList& before, TObjectList& after, bool merge);
    void FontSizeExit();
    void PictureSideExit(bool width);

    int32_t StoredLeft = -123456;
    int32_t StoredTop = -123456;
    // Rolled up, only the caption row shows; the edits keep their values.
    bool RolledUp() const;
    void SetRolledUp(bool rolled);
    QToolButton* RollUpButton = nullptr;
    QToolButton* CloseButton = nullptr;

    TSmoothLabel3D* ObjectTypeLabel = nullptr;
    QGroupBox* PositionBox = nullptr;
    QCheckBox* ChangeableCheckBox = nullptr;
    QLineEdit* LatitudeEdit = nullptr;
    QLineEdit* LongitudeEdit = nullptr;
    QStackedWidget* PropertyPanel = nullptr;
    TBMSpinEdit* OpacityBMSpinEdit = nullptr;
    QPushButton* AdvancedButton = nullptr;
    QPushButton* HelpButton = nullptr;
    // The kind frames.
    QPlainTextEdit* Memo = nullptr;
    QComboBox* FontSizeComboBox = nullptr;
    TColorPickCombo* TextColorCombo = nullptr;
    QSpinBox* SizeSpinEdit = nullptr;
    TColorPickCombo* SymbolColorCombo = nullptr;
    QLineEdit* WidthEdit = nullptr;
    QLineEdit* HeightEdit = nullptr;
    QCheckBox* FixAspectCheckBox = nullptr;
    QCheckBox* OriginalSizeCheckBox = nullptr;
    TColorPickCombo* PathColorCombo = nullptr;
    QSpinBox* WidthSpinEdit = nullptr;
    TBMSpinEdit* SmoothingSpinEdit = nullptr;
    TBMSpinEdit* ProgressSpinEdit = nullptr;

    bool Filling() const { return filling_; }
    bool ChainActive() const { return chain_; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TFrames;
    bool Collect();
    void FramesToControls();
    void ControlsToFrames();
    QPoint DefaultPlace() const;

    TOrmelindMainForm& main_;
    std::unique_ptr<TFrames> frames_;
    std::unique_ptr<TObjectList> before_;
    std::unique_ptr<TObjectList> after_;
    int32_t frameHeight_ = 0;
    int32_t fullClientHeight_ = 0;
    bool tracking_ = false;
    bool filling_ = false;
    bool chain_ = false;
    uint8_t lastKind_ = 0;
    std::string longitudeText_;
    std::string latitudeText_;
    int32_t rememberedFontSize_ = 0;
    bool rolledUp_ = false;
    QLayout* opacityRow_ = nullptr;
    QLayout* buttonRow_ = nullptr;
};
