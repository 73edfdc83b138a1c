#include "editor/CitySearch.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "editor/MainForm.h"

TCitySearchForm::TCitySearchForm(TOrmelindMainForm& mainForm)
    : QDialog(&mainForm, Qt::Tool | Qt::WindowStaysOnTopHint), main_(mainForm)
{
    setObjectName("CitySearchForm");
    InitMapSettings(settings_);
}

TCitySearchForm::~TCitySearchForm() { DoneMapSettings(settings_); }

void TCitySearchForm::ShowSearch() { show(); }
void TCitySearchForm::keyPressEvent(QKeyEvent* event) { QDialog::keyPressEvent(event); }
bool TCitySearchForm::event(QEvent* event) { return QDialog::event(event); }
