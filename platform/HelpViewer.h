#pragma once
// The window that shows the program's help pages: HTML files of our own, one
// folder per interface language. The program decides which page belongs to a
// help request; the viewer only shows it, or tells the user why it cannot.
// A Qt window (a text browser with Back, Forward and Contents) and a headless
// recorder for tests implement it.
#include <string>
#include <vector>

class THelpViewer {
public:
    virtual ~THelpViewer() = default;

    // The page that Contents leads back to (an absolute file path).
    virtual void SetContentsPage(const std::string& file) = 0;
    // Shows the page (an absolute file path that exists) scrolled to the anchor
    // (empty: the top), and brings the window to the front.
    virtual void ShowPage(const std::string& file, const std::string& anchor) = 0;
    // Shows a notice in place of a page (a page or topic that is missing), so a
    // failed help request is never silent.
    virtual void ShowProblem(const std::string& text) = 0;
    // The window's fixed texts, in the interface language.
    virtual void SetTexts(const std::string& caption, const std::string& back,
                          const std::string& forward, const std::string& contents) = 0;
};

class THeadlessHelpViewer : public THelpViewer {
public:
    void SetContentsPage(const std::string& file) override { ContentsPage = file; }
    void ShowPage(const std::string& file, const std::string& anchor) override
    {
        Pages.push_back({file, anchor});
        Problem.clear();
    }
    void ShowProblem(const std::string& text) override { Problem = text; ++Problems; }
    void SetTexts(const std::string& caption, const std::string&, const std::string&,
                  const std::string&) override
    {
        Caption = caption;
    }

    struct TShownPage {
        std::string File;
        std::string Anchor;
    };
    std::string ContentsPage;
    std::string Caption;
    std::vector<TShownPage> Pages;
    std::string Problem;  // the last notice, cleared by the next page
    int Problems = 0;
};
