#pragma once
// A fresh map core for one test: the object model and the application services
// on headless recorders, started in program order and stopped in reverse.
#include <gtest/gtest.h>

#include <memory>

#include "core/services/AppServices.h"
#include "core/settings/HostedInStudio.h"
#include "core/services/ProgressWindow.h"
#include "core/geodata/GeoData.h"
#include "core/objects/ObjectModule.h"
#include "core/objects/ProcessManager.h"
#include "core/settings/Localization.h"
#include "platform/HeadlessProgressDisplay.h"
#include "platform/MessageBoxes.h"

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostedInStudio = true;
        StartObjectModule();
        auto boxes = std::make_unique<THeadlessMessageBoxes>();
        auto display = std::make_unique<THeadlessProgressDisplay>();
        messages = boxes.get();
        progress = display.get();
        StartAppServices(std::move(boxes), std::move(display));
    }

    void TearDown() override
    {
        StopAppServices();
        StopObjectModule();
        ClearGlobalGeoData();
        LocaleTable.clear();
        Language = 0;
        HostedInStudio = true;
    }

    THeadlessMessageBoxes* messages = nullptr;
    THeadlessProgressDisplay* progress = nullptr;
};
