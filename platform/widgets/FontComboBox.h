#pragma once
// TscFontComboBox: the font list of the text style dialog. It lists the installed
// font families, each drawn in its own typeface behind a small picture of its
// type, keeps the recently chosen fonts at the top, and shows a larger sample of
// the highlighted font in a small window beside the open list (TFormExampleFont).
//
// Items: one per family, its full text the face name, "=" and the type ("TA"
// scalable with a Latin character set, "TS" symbol fonts, "R" bitmap fonts); the
// name is what is shown. Names beginning with "@" (vertical variants) are never
// listed. FontName is the chosen face name alone; writing it selects the first
// item for that name.
//
// The fonts come from Qt's font database unless FontLister is replaced (tests list
// fonts of their own); call Fill() after replacing it.
#include <QComboBox>
#include <QFrame>
#include <QString>

#include <functional>
#include <vector>

class QLabel;

struct TFontFace {
    QString Name;
    QString Type;  // "TA", "TS" or "R"
};

// The small window with the name and the sample text of a font.
class TFormExampleFont : public QFrame {
    Q_OBJECT
public:
    explicit TFormExampleFont(QWidget* parent = nullptr);
    void ShowFont(const QString& name, bool symbol, const QString& sample, bool showName);
    QLabel* PanelFontName;
    QLabel* PanelPreview;
};

class TscFontComboBox : public QComboBox {
    Q_OBJECT
public:
    enum TFontType { ftTrueTypeAnsi = 1, ftTrueTypeSymbol = 2, ftRaster = 4 };

    explicit TscFontComboBox(QWidget* parent = nullptr);

    QString FontName() const { return fontName_; }
    void SetFontName(const QString& name);

    int FontTypes = ftTrueTypeAnsi | ftTrueTypeSymbol;
    bool MoveUsedToTop = true;
    int MaxUsed = 5;  // 0: no limit
    QColor ColorUsed = QColor(0, 0, 128);
    QString PreviewText;  // "AaBbYyZz" when empty
    int PreviewWidth = 240;
    int PreviewHeight = 60;
    bool ShowPreview = true;
    bool ShowPreviewFontName = true;
    bool ShowPreviewInList = true;
    bool ShowPreviewInEdit = false;
    bool ShowImagesFontType = true;

    std::function<std::vector<TFontFace>()> FontLister;
    // Lists the fonts again (the used fonts at the top are forgotten).
    void Fill();
    int UsedCount() const { return usedCount_; }
    // The item's full text ("Arial=TA").
    QString ItemFullText(int index) const;
    TFormExampleFont* Preview() const { return preview_; }

    // Where the preview opens beside a combo (screen coordinates): at its bottom
    // right corner, to its left when it would leave the screen on the right, above
    // it when it would leave it at the bottom.
    static QPoint PreviewPosition(const QRect& comboOnScreen, const QSize& preview, const QRect& screen);

    void showPopup() override;
    void hidePopup() override;

signals:
    // A font was chosen (from the list, or by writing FontName).
    void FontChosen(const QString& name);

private:
    void Choose();
    void ShowPreviewOf(int index);
    void UpdateItemLooks();

    QString fontName_;
    int usedCount_ = 0;
    bool listOpen_ = false;
    TFormExampleFont* preview_;
};

// The installed font families as the combo lists them (no "@" names), sorted.
std::vector<TFontFace> InstalledFontFaces();
