/*
 * Hands out one shared table of three functions, bound by default to the template dialog and the
 * map document reader and writer. The reference is to the table itself, so an entry a caller
 * replaces stays replaced for later callers.
 */
#include "editor/MapTemplateServices.h"

#include <QApplication>

#include "ui/ExtractTemplatesForm.h"
#include "core/document/MapDocument.h"
#include "ui/LocalizeForm.h"

TMapTemplateServices& MapTemplateServices()
{
    static TMapTemplateServices services{
        [](TMapSettingsHolder& settings, std::string& name) {
            // A dialog for each use (the template list itself is read once per run).
            TKartenausschnittForm form(QApplication::activeWindow());
            LocalizeForm(&form);
            return form.ChooseTemplate(settings, name);
        },
        [](const std::string& path, TMapSettingsHolder& settings) { return LoadMapDocument(settings, path, false); },
        [](const std::string& path, TMapSettingsHolder& settings) { return SaveMapDocument(settings, path, false); },
    };
    return services;
}
