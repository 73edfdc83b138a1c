#pragma once
// What the map dialogs need of the map documents and the extract templates: the
// template chooser, reading the settings of a document (a map-type file or a
// template) and writing a map-type file. By default they are the program's own
// (the extract templates dialog and the map document reader and writer); tests
// put their own.
#include <functional>
#include <string>

struct TMapSettingsHolder;

struct TMapTemplateServices {
    // Lets the user pick an extract template and loads its settings into the
    // record; true with the template's name when one was chosen and read.
    std::function<bool(TMapSettingsHolder& settings, std::string& name)> ChooseTemplate;
    // Reads the settings block of a map document or map-type file (settings only);
    // false, and the record untouched, when the file cannot be read.
    std::function<bool(const std::string& path, TMapSettingsHolder& settings)> LoadSettings;
    // Writes the settings as a map-type file (settings only); false on failure,
    // with the reason in LastMapDocumentError.
    std::function<bool(const std::string& path, TMapSettingsHolder& settings)> SaveMapType;
};

TMapTemplateServices& MapTemplateServices();
