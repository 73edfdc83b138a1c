/*
 * Owns the one load-map progress window; creating it again destroys the former one, so pointers
 * obtained earlier must not be kept across that call.
 */
#include "ui/LoadMapWindow.h"

#include <memory>

namespace {
std::unique_ptr<TDateiLadenFenster> window;
}

TDateiLadenFenster::TDateiLadenFenster(QWidget* mainWindow)
    : TProgressForm("DateiLadenFenster", "steLoadMap", /*withCancel=*/true, /*staysOnTop=*/true, mainWindow)
{
}

void CreateDateiLadenFenster(QWidget* mainWindow) { window = std::make_unique<TDateiLadenFenster>(mainWindow); }
void FreeDateiLadenFenster() { window.reset(); }
TDateiLadenFenster* DateiLadenFenster() { return window.get(); }
