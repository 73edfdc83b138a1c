#pragma once
// What a film output offers the film dialogs: its standard sizes and rates,
// whether the file format can be chosen, whether it compresses, writes picture
// series and has the video quality options, and the save dialog's filter.
#include <cstdint>
#include <functional>
#include <string>

#include "studio/VideoFormats.h"

struct TFilmChoices {
    TVideoFormats Formats;
    bool HasFileFormatChoice = true;
    bool CanCompress = true;
    bool CanWritePictures = true;
    bool HasVideoOptions = true;
    // The save dialog's filter for a file format and picture type; empty gives "*".
    std::function<std::string(int32_t fileFormat, int32_t pictureType)> FileFilter;
};
