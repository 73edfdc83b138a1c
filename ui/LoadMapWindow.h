#pragma once
// The progress window of map documents (`TDateiLadenFenster`): caption
// "steLoadMap", a progress bar and Cancel (result 2). Both programs make and
// localise it at start-up; no command shows it yet.
#include "ui/ProgressForm.h"

class TDateiLadenFenster : public TProgressForm {
    Q_OBJECT
public:
    explicit TDateiLadenFenster(QWidget* mainWindow = nullptr);
};

void CreateDateiLadenFenster(QWidget* mainWindow);
void FreeDateiLadenFenster();
// Null before CreateDateiLadenFenster and after FreeDateiLadenFenster.
TDateiLadenFenster* DateiLadenFenster();
