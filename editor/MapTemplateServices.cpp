#include "editor/MapTemplateServices.h"

TMapTemplateServices& MapTemplateServices()
{
    static TMapTemplateServices services{
        [](TMapSettingsHolder&, std::string&) { return false; },
        [](const std::string&, TMapSettingsHolder&) { return false; },
        [](const std::string&, const TMapSettingsHolder&) { return false; },
    };
    return services;
}
