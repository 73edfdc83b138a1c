#pragma once
// The editor's INI file "Ormelind.INI" in the program folder: read at start-up
// (window placement, user folders, the geodata dialog switches) and written at exit.
class TOrmelindMainForm;

// Places and shows the main window, reads the folders and the dialog switches.
void ReadIniSettings(TOrmelindMainForm& mainForm);
// Writes the INI file, clears the start-up-done flag and asks the application to end.
void ShutDownProgram(TOrmelindMainForm& mainForm);
