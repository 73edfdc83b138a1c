#pragma once
// Map-extract templates: ready-made map settings (extract, projection, size,
// map type) shipped as settings-only map documents ".OLR" in five category
// folders below the templates folder ("World maps", "Continental maps",
// "National maps", "Pole maps", "Marine charts", in the interface language).
// The list is read once per program run; user templates (where the program
// folder cannot be written) are merged with the shipped ones. Folder names and
// the extension are matched without regard to letter case.
#include <cstdint>
#include <string>
#include <vector>

struct TMapSettingsHolder;

inline constexpr int32_t TemplateCategoryCount = 5;

struct TTemplateCategory {
    std::string Name;                  // caption of the root node and name of the folder
    std::vector<std::string> Names;    // the templates, file names without the extension, sorted
    std::vector<std::string> Paths;    // their full paths, in the same order
};

class TExtractTemplates {
public:
    // Reads the five folders unless done before in this run. A missing category
    // folder gives an empty category; an unreadable templates folder throws
    // std::runtime_error and leaves the list unfilled (the next call tries again).
    void FillTree();
    bool Filled() const { return filled_; }
    const std::vector<TTemplateCategory>& Categories() const { return categories_; }
    // Every listed template's full path, in listing order.
    const std::vector<std::string>& TemplatePaths() const { return paths_; }

    // The path of the template shown as `name` under the category `category`;
    // empty when there is none (a category node itself has no template).
    std::string TemplatePath(const std::string& category, const std::string& name) const;

    // Loads the template's settings (settings only) into the record; false when
    // the file is missing or damaged (the record is then unchanged).
    static bool LoadTemplate(TMapSettingsHolder& settings, const std::string& path);

    // Forgets the list (tests, and a changed interface language).
    void Reset();

private:
    bool filled_ = false;
    std::vector<TTemplateCategory> categories_;
    std::vector<std::string> paths_;
};

// The one list of the program.
TExtractTemplates& ExtractTemplates();
