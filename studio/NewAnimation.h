#pragma once
// The new-animation dialog, and the two other ways a document comes to the
// main window: opening a document of the kind it stores, and converting a map
// video into a map Flash film and back. Each builds a new document of the
// kind, lets it load or choose its map, and hands it to the main window only
// when that succeeded; the main window's document is untouched otherwise.
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TAnimation;
class TOrmelindStudioForm;

class TNewAnimationForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewAnimationForm(QWidget* parent = nullptr);

    static constexpr int HelpContext = 20;

    // The dialog, then the map chosen through the main window's file choices;
    // true when the main window got the new document.
    bool NewAnimation(TOrmelindStudioForm& mainForm);
    // The document of the file, of the kind it stores; false (with the reason
    // in error) for a missing or unreadable file or an unknown kind.
    bool OpenAnimation(TOrmelindStudioForm& mainForm, const std::string& fileName, std::string& error);
    // Map video to map Flash film and back, keeping map, settings and timings;
    // false for any other kind.
    bool ConvertAnimation(TOrmelindStudioForm& mainForm);

    // The kind of the pressed button.
    int32_t ChosenKind() const;
    // The still of the chosen kind in the movie panel.
    void ShowDemo();

    QToolButton* VideoButton;
    QToolButton* FlashButton;
    QToolButton* GlobeButton;
    QButtonGroup* KindGroup;
    QFrame* MoviePanel;
    QLabel* Movie;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
};

// A new document of the kind for the map document (a map picture stands for
// its side document ".OLR"): the map drawn, named after it, the defaults, one
// entry per animatable object, the paths chained in drawing order.
std::unique_ptr<TAnimation> NewAnimationOfKind(int32_t kind, const std::string& mapFile, std::string& error);
