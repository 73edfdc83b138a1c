#pragma once
// The map-extract templates that ship: settings-only map documents in the five
// category folders of the program folder's templates folder, once with English
// names ("Templates/Map Extract/<category>/") and once with German ones
// ("Vorlagen/Kartenausschnitt/<Kategorie>/"). World maps in the projections
// the projection dialog offers for the world, the continents, every country of
// the land borders (its extract from its border lines and towns), both poles,
// and the oceans and main seas as marine charts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CountryNameReader.h"
#include "ShapefileReader.h"

struct TMapSettingsHolder;

struct TExtractTemplate {
    int32_t Category = 0;            // 1 world maps .. 5 marine charts
    std::string English, German;     // the file names, without ".OLR"
    // True degrees, north positive; a west above the east runs across the date line.
    double West = 0, East = 0, South = 0, North = 0;
    // Azimuthal maps around a pole instead of a box.
    int32_t Pole = 0;                // 1 north, -1 south
    uint8_t Projection = 0;
    bool Marine = false;
};

// A populated place of the Natural Earth table, as the country extracts use it.
struct TTemplatePlace {
    std::string Country;   // adm0_a3
    std::string Iso2;      // iso_a2 (may be "-99")
    double Lon = 0, Lat = 0;
    bool Capital = false;
};

// A land border line with the countries on its two sides (adm0_a3_l, adm0_a3_r).
struct TTemplateBorder {
    std::string Left, Right;
    std::vector<std::pair<double, double>> Points;   // lon, lat
};

// The projection the editor's automatic rule picks for an extract: azimuthal
// equal-area below a span sum (longitude span + latitude span) of 200 degrees,
// plate carree above.
uint8_t AutomaticProjection(double lonSpan, double latSpan);

// The templates of every category. A country's extract is the part of its border
// lines and towns around its capital (outlying territories far away are left
// out); countries without an ISO name are not states and get no template.
std::vector<TExtractTemplate> BuildExtractTemplates(const std::vector<TTemplateBorder>& borders,
                                                    const std::vector<TTemplatePlace>& places,
                                                    const TCountryNames& english, const TCountryNames& german);

// The settings a template stores: the map type a user starts from (a marine
// chart shows the sea depths and the graticule), the extract with its rotation
// and projection, a size that follows the extract.
void TemplateSettings(const TExtractTemplate& place, TMapSettingsHolder& settings);

// Writes both folder sets below the folder (the program folder); the number of
// templates per category (each set holds them all).
std::array<int32_t, 5> WriteExtractTemplates(const std::vector<TExtractTemplate>& templates,
                                             const std::string& programFolder);

// Reads the sources (the land borders and the populated places of the unpacked
// packages) and writes the templates.
std::array<int32_t, 5> BuildTemplatesFromSources(const std::string& sources, const std::string& programFolder);
