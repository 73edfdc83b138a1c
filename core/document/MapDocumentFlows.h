#pragma once
// The editor's save, save-as and open flows around map documents: the current
// map's name, the format of its picture, the maps folder (put back after a
// failed save or load), the question whether to save, and the names of new maps.
//
// A map is saved as its picture (folder + name + picture extension, in the
// format the extension names) beside its document (folder + name + ".OLR").
// Both are made in memory first and each replaces its old file only when it
// was written completely.
#include <cstdint>
#include <functional>
#include <string>

class TRGImage;

// The current map: base name without folder and extension (empty while it has
// none), its picture's extension with the point, and the 1-based filter index
// of the picture save dialog.
extern std::string MapFileName;
extern std::string MapImageExt;
extern int32_t MapImageFilterIndex;
extern std::string PreviousMapsFolder;
extern int32_t NewMapCounter;

// The filter list of the picture save dialog; MapImageFilterIndex counts in it.
inline constexpr const char* MapImageFilter =
    "TIFF Bitmap (TIF)|*.tif|Windows Bitmap (BMP)|*.bmp|JPEG Bitmap (JPG)|*.jpg|CompuServe Bitmap (GIF)|*.gif|"
    "PaintBrush (PCX)|*.pcx|Portable Network Graphics (PNG)|*.png|Targa Bitmap (TGA)|*.tga|JPEG2000 (JP2)|*.jp2|"
    "JPEG2000 Code Stream (J2K)|*.j2k";
inline constexpr int32_t MapImageFormatCount = 9;
// The extension of filter index 1..9 (".tif" .. ".j2k"); ".tif" for any other.
std::string MapImageExtOfFilter(int32_t filterIndex);
// The filter index (1..9) of one of the nine extensions in any letter case, else 0.
int32_t MapImageFilterOfExt(const std::string& ext);

// What the flows ask of the main window, installed by it (tests install their own).
struct TMapFileHooks {
    // The picture save dialog; false when cancelled. filterIndex goes in and out.
    std::function<bool(const std::string& title, const std::string& fileName, const std::string& folder,
                       int32_t& filterIndex, std::string& chosen)>
        ChooseSavePicture;
    // The picture open dialog (map style); false when cancelled.
    std::function<bool(const std::string& title, const std::string& folder, std::string& chosen)> ChooseOpenPicture;
    // The flattened map that is saved as the picture.
    std::function<const TRGImage*()> MapCopyView;
    // The main window's Save and Save As commands; true only when the map was saved.
    std::function<bool()> SaveCommand;
    std::function<bool()> SaveAsCommand;
    // Whether the current map has unsaved changes (the process state unless set).
    std::function<bool()> IsModified;
};
TMapFileHooks& MapFileHooks();

// Writes picture and document; the document path is folder + name + ".OLR" on
// success and empty on failure (which showed its message and put the maps
// folder back).
bool SaveMapAndImage(const std::string& folder, const std::string& name, const std::string& pictureExt,
                     std::string& documentPath);
// The Save As command: asks for the picture file, asks once before replacing.
bool SaveMapAs(std::string& documentPath);
// The Save command under the current name.
bool SaveMap(std::string& documentPath);
// The Open command: asks to save, then for the file.
bool OpenMap(std::string& path);
// Opens the document that belongs to a picture or document path; the path
// becomes the document's path.
bool LoadMapDocumentFile(std::string& path);
// The same for the command line; a relative path is taken from the working folder.
bool OpenMapFile(const std::string& path);
// False when the user cancels, or answers Yes and the save does not happen.
bool AskSaveCurrentMap();

// "steNewMapName" followed by the running number, which then grows.
void MakeNewMapName(std::string& name);
void ClearMapFileName();
// PreviousMapsFolder := maps folder; maps folder := the folder of the path.
void RememberMapsFolder(const std::string& path);

// True when the file does not exist, else the answer to AskReplaceFile.
bool ConfirmOverwrite(const std::string& path);
// "<name>" + the text of "steFileAlreadyExistsReplace", Yes and No; true for Yes.
bool AskReplaceFile(const std::string& name);
// A warning: the text of "steFileNotFound" with the path in its "$".
void ShowFileNotFound(const std::string& path);

// Back to the state of program start (tests).
void ResetMapFileState();
