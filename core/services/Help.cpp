/*
 * Turns help requests into a page file and an anchor for the viewer. A context number is looked up
 * in the current book, its page is joined to the folder, and the file is checked on disk before
 * the viewer gets it; a failure at either step ends in ShowProblem instead of a page.
 */
#include "core/services/Help.h"

#include <filesystem>

#include "core/services/AppServices.h"
#include "core/services/HelpTopics.h"
#include "core/services/Messages.h"
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"
#include "platform/HelpViewer.h"

THelp::THelp(std::unique_ptr<THelpViewer> viewer)
    : viewer_(viewer ? std::move(viewer) : std::make_unique<THeadlessHelpViewer>()),
      book_(&EditorHelpBook())
{
}

// Defined here because unique_ptr needs the complete THelpViewer to delete it, and the header only
// declares that class.
THelp::~THelp() = default;

void THelp::SetHelpBook(const THelpBook& book, const std::string& folder)
{
    // Only the address is kept, so the book must outlive this object.
    book_ = &book;
    folder_ = folder;
    viewer_->SetContentsPage(ContentsFile());
}

void THelp::Localise()
{
    viewer_->SetTexts(Translate("steHelpWindow"), Translate("steHelpBack"), Translate("steHelpForward"),
                      Translate("steHelpContents"));
}

// While folder_ is empty, HelpFolder is read anew at each call, so a change to it reaches the next
// request.
std::string THelp::Folder() const { return folder_.empty() ? HelpFolder : folder_; }

std::string THelp::PageOfContext(int32_t context) const
{
    const THelpTopic* topic = FindHelpTopic(*book_, context);
    return topic ? Folder() + topic->Page : std::string();
}

std::string THelp::ContentsFile() const { return Folder() + book_->ContentsPage; }

void THelp::OpenContext(int32_t context)
{
    // Recorded before the lookup, so numbers without a topic are listed too.
    Contexts.push_back(context);
    const THelpTopic* topic = FindHelpTopic(*book_, context);
    if (!topic) {
        viewer_->ShowProblem(TranslateWithDetail("steHelpTopicMissing", std::to_string(context)));
        return;
    }
    Show(Folder() + topic->Page, topic->Anchor);
}

void THelp::OpenContents()
{
    ++ContentsRequests;
    viewer_->SetContentsPage(ContentsFile());
    Show(ContentsFile(), "");
}

void THelp::Show(const std::string& page, const std::string& anchor)
{
    // With the error code the check does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(page), ec)) {
        viewer_->ShowProblem(TranslateWithDetail("steHelpPageMissing", page));
        return;
    }
    viewer_->ShowPage(page, anchor);
}

void ShowHelpContext(int32_t context) { AppServices().Help().OpenContext(context); }

void ShowHelpContents() { AppServices().Help().OpenContents(); }
