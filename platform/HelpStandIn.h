#pragma once
// Help until the help viewer exists: every request for a help topic is kept, so
// the Help buttons and F1 already have somewhere to go and tests can see them.
#include <cstdint>
#include <string>
#include <vector>

class THelpStandIn {
public:
    void SetHelpFile(const std::string& file) { HelpFile = file; }
    void OpenContext(int32_t context) { Contexts.push_back(context); }
    void OpenContents() { ++ContentsRequests; }

    std::string HelpFile;
    std::vector<int32_t> Contexts;
    int ContentsRequests = 0;
};
