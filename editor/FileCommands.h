#pragma once
// The main window's file commands: open, save, save as, the recent-files list,
// files dropped on the map view, object import and export, print and exit,
// with the flattened copy of the map that saving and printing need.
#include <string>
#include <vector>

class TOrmelindMainForm;

// Wires the file actions, the recent-files entries of the File menu, the drop
// target on the map view and the dialogs of the save and open flows.
void InstallFileCommands(TOrmelindMainForm& form);
// Takes the dialogs of the save and open flows away again (the window goes).
void RemoveFileCommands();

// Flattens the map with all its objects into the hidden map copy.
void RenderMapCopy(TOrmelindMainForm& form);
void ClearMapCopy(TOrmelindMainForm& form);
// Draws a map document just loaded and, when that works, shows it at 100
// percent with its name in the caption (added to the recent files when asked).
bool ShowLoadedMap(TOrmelindMainForm& form, const std::string& fileName, bool addToRecent);

// Makes the maps folder where the save dialog starts when it is missing (a fresh
// program folder has none), so a first map goes there and not to whatever
// folder the program was started in. False when it cannot be made.
bool PrepareMapsFolder(const std::string& folder);

void OpenMapCommand(TOrmelindMainForm& form);
// The map named on the command line at start-up, drawn without Cancel.
bool OpenCommandLineMap(TOrmelindMainForm& form, const std::string& path);
// True when the map was saved. Both tell a running studio afterwards, also
// when the user cancelled or the writing failed.
bool SaveMapCommand(TOrmelindMainForm& form);
bool SaveMapAsCommand(TOrmelindMainForm& form);
// A recent-files entry chosen.
void RecentFileClick(TOrmelindMainForm& form, const std::string& path);
// Files dropped on the map view: the first that loads is shown, the rest ignored.
void DropFiles(TOrmelindMainForm& form, const std::vector<std::string>& paths);
void ImportObjectsCommand(TOrmelindMainForm& form);
void ExportObjectsCommand(TOrmelindMainForm& form);
void PrintMapCommand(TOrmelindMainForm& form);
// False only when the user cancels the question whether to save the map.
bool ConfirmExit();
void ExitCommand(TOrmelindMainForm& form);
// Reads the recent files from the INI file (known once the start-up has found
// the program's places) and lists them in the File menu.
void LoadRecentFiles(TOrmelindMainForm& form);
// Rebuilds the recent-files entries of the File menu from the list.
void UpdateRecentFilesMenu(TOrmelindMainForm& form);
