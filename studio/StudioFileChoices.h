#pragma once
// The file choices of the studio's commands: the animation document to open,
// the name to save under and the map a new animation is made of. The main
// window asks through this interface; tests answer with their own.
#include <string>

class QWidget;

class TStudioFileChoices {
public:
    virtual ~TStudioFileChoices() = default;
    // False when the user cancelled; the chosen file in fileName.
    virtual bool ChooseAnimationFile(std::string& fileName) = 0;
    // fileName comes in as the proposed name and goes out as the chosen one.
    virtual bool ChooseSaveFile(std::string& fileName) = 0;
    // A map picture or its side document ".OLR".
    virtual bool ChooseMapFile(std::string& fileName) = 0;
};

// The standard file dialogs, in the animations and maps folders.
class TQtStudioFileChoices : public TStudioFileChoices {
public:
    explicit TQtStudioFileChoices(QWidget* parent) : parent_(parent) {}
    bool ChooseAnimationFile(std::string& fileName) override;
    bool ChooseSaveFile(std::string& fileName) override;
    bool ChooseMapFile(std::string& fileName) override;

private:
    QWidget* parent_;
};
