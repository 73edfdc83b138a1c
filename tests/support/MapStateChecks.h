#pragma once
// The state of the editor's open map that a cancelled or failed drawing must
// leave as it was: its objects (IDs, and which are shown in the view), name,
// caption, history, modified flags, settings and the view's size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/document/MapDocumentFlows.h"
#include "core/graphics/MapView.h"
#include "core/objects/ObjectList.h"
#include "core/objects/ProcessManager.h"
#include "core/objects/VectorObject.h"
#include "core/objects/WorkList.h"
#include "core/settings/MapSettings.h"
#include "editor/MainForm.h"

// What must come back whole when a drawing that replaces the map is cancelled or fails.
struct TMapState {
    std::vector<int32_t> ids, viewItems;
    std::string name;
    std::string caption;
    int32_t steps = 0;
    uint8_t modified = 0, modifiedForAsking = 0;
    TMapSettingsRec settings{};
    int32_t width = 0;
};

inline TMapState StateOf(TOrmelindMainForm& form)
{
    TMapState state;
    for (int32_t i = 0; i < MapObjects->Count(); ++i) {
        const TVectorObject& o = MapObjects->GetObject(i);
        state.ids.push_back(o.GetId());
        if (form.MapImage().HasObject(o.GetViewIndex()))
            state.viewItems.push_back(o.GetId());
    }
    state.name = MapFileName;
    state.caption = form.windowTitle().toStdString();
    state.steps = WorkList->Count();
    state.modified = ProcessManager->Modified;
    state.modifiedForAsking = ProcessManager->ModifiedForAsking;
    state.settings = CurrentMapSettings().Rec;
    state.width = form.MapImage().BitmapWidth();
    return state;
}

inline void ExpectSameMap(const TMapState& before, const TMapState& after)
{
    EXPECT_EQ(after.ids, before.ids);
    EXPECT_EQ(after.viewItems, before.ids);   // every object shown again
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.caption, before.caption);
    EXPECT_EQ(after.steps, before.steps);
    EXPECT_EQ(after.modified, before.modified);
    EXPECT_EQ(after.modifiedForAsking, before.modifiedForAsking);
    EXPECT_EQ(std::memcmp(&before.settings, &after.settings, sizeof before.settings), 0);
    EXPECT_EQ(after.width, before.width);
}

