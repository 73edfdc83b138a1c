/*
 * Holds at most one Qt translator for the whole program and swaps it when the language changes.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {
std::unique_ptr<QTranslator> installed;
}

bool InstallQtTranslations(uint8_t language)
{
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // German without an application object gives false, as there is nothing to install the texts
    // into.
    if (language != 1 || !QCoreApplication::instance())
        return language != 1;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}
