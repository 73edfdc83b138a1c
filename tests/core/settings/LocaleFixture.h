/*
 * Saves the table, language, folder and compass words before a test and restores them afterwards.
 * A derived fixture that overrides either step must call the one here.
 */
#pragma once
// Keeps the process-wide localisation state of one test from leaking into the next.
#include "core/settings/Folders.h"
#include "core/settings/Localization.h"

#include <gtest/gtest.h>

class LocaleStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedTable = LocaleTable;
        savedLanguage = Language;
        savedFolder = LocaleFolder;
        savedCompass = CompassWords;
    }
    void TearDown() override
    {
        // Closing comes first, so whatever it changes is overwritten by the saved values.
        CloseLocaleFile();
        LocaleTable = savedTable;
        Language = savedLanguage;
        LocaleFolder = savedFolder;
        CompassWords = savedCompass;
    }

private:
    TLocaleTable savedTable;
    uint8_t savedLanguage = 0;
    std::string savedFolder;
    std::array<std::string, 8> savedCompass;
};
