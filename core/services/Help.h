#pragma once
// Help requests of the Help buttons and F1. A request names a help context
// number; the program's help book turns it into a page of the help folder of
// the interface language, which the help viewer shows. A page that is missing,
// or a number without a topic, is reported in the viewer's window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct THelpBook;
class THelpViewer;

class THelp {
public:
    // The viewer is owned; a null viewer makes a headless one.
    explicit THelp(std::unique_ptr<THelpViewer> viewer);
    ~THelp();

    // The book of the program and the folder its pages live in (HelpFolder, with
    // a trailing "/"). Until set, the editor's book in HelpFolder is used.
    void SetHelpBook(const THelpBook& book, const std::string& folder);
    // Translates the viewer's fixed texts.
    void Localise();

    void OpenContext(int32_t context);
    void OpenContents();

    // The page file a context number leads to (empty when the book has none).
    std::string PageOfContext(int32_t context) const;
    std::string ContentsFile() const;

    THelpViewer& Viewer() { return *viewer_; }

    // Every request, in order, for tests and the developer window.
    std::vector<int32_t> Contexts;
    int ContentsRequests = 0;

private:
    void Show(const std::string& page, const std::string& anchor);
    std::string Folder() const;

    std::unique_ptr<THelpViewer> viewer_;
    const THelpBook* book_;
    std::string folder_;
};

// The help of the running program (AppServices).
void ShowHelpContext(int32_t context);
// The contents page: Help > Help, the help button and F1 of a main window.
void ShowHelpContents();
