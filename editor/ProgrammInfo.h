#pragma once
// The about box (Help > Info) and the text viewer it opens: the rights notice with
// the credits of the geodata sources (rich text, one version per language) and the
// licence agreement (plain text, one version per language). Both windows are made
// once at program start and reused; their texts follow the interface language.
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The about box: the about picture and the buttons Copyright, Licence and OK.
class TProgrammInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgrammInfoForm(QWidget* parent = nullptr);
    QPushButton* CopyrightButton;
    QPushButton* LicenseButton;
    QPushButton* OKButton;
    QLabel* Image;
};

// The text viewer: in one group box, the German and the English notice labels and
// the licence memo, only one of them shown at a time.
class TMemoForm : public QDialog {
    Q_OBJECT
public:
    explicit TMemoForm(QWidget* parent = nullptr);
    QGroupBox* GroupBox;
    QLabel* CopyrightDELabel;
    QLabel* CopyrightENLabel;
    QPlainTextEdit* LicenseMemo;
    QPushButton* OKButton;
};

// The two windows of the program (created on first use, freed by FreeInfoWindows).
TProgrammInfoForm& ProgrammInfoForm();
TMemoForm& MemoForm();
void FreeInfoWindows();

// Shows the about box modally.
void ShowAbout();
// Prepare the viewer for the notice or the licence in the interface language;
// Show... then runs it modally.
void PrepareNoticeText();
void PrepareLicenseText();
void ShowNoticeText();
void ShowLicenseText();
// Clear the memo and write the licence agreement line by line.
void FillLicenseGerman(QPlainTextEdit* memo);
void FillLicenseEnglish(QPlainTextEdit* memo);
