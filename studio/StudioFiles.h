#pragma once
// The studio's file names: names without their extension, the question before
// a file is replaced, the animations and films folders, and the temporary
// layer files of this program run.
//
// Extensions compare without regard to letter case ("film.avi" is an AVI name).
#include <string>

namespace studio {

// The folder of the path + the file name without its extension.
void StripFileExt(std::string& path);
// The file name of the path; without the extension when it ends in it.
std::string ExtractNameWithoutExt(const std::string& path, const std::string& extension);
// The extension is appended when the name does not end in it; then the
// question whether an existing file may be replaced (true when there is none).
// The name asked about comes back in fileName.
bool ConfirmOverwriteExt(std::string& fileName, const std::string& extension);

// An animations (films) folder that does not exist becomes the language's
// default below the documents folder.
void EnsureAnimationsFolder();
void EnsureFilmsFolder();

// A random number below 1000000000, drawn once per program run, as text.
const std::string& SessionNumberText();
// The temporary folder of this process + "Temp" + session number + n + ".LAY".
std::string LayerTempFileName(int n);
// Deletes this program's "*.LAY" files (those of its own temporary folder);
// another running program's files are never touched. Runs at program end.
void DeleteLayerTempFiles();

} // namespace studio
