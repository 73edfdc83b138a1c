// The objects open the programs' style dialogs through the installed editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/ObjectStyleDialogs.h"
#include "ui/PathStyleDialog.h"
#include "ui/TextStyleDialog.h"
#include "core/graphics/RasterImage.h"
#include "core/objects/PathObject.h"
#include "core/objects/TextObject.h"
#include "tests/support/CoreFixture.h"

namespace {

// The style editor is a global through which objects open their dialogs. The fixture installs the
// real dialogs for a test and puts the former editor back before the base class is taken down.
class ObjectStyleDialogsTest : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The setter returns the editor it replaces. Clearing it first gets hold of that one
        // before the installation below sets another.
        previous = SetObjectStyleEditor(nullptr);
        InstallObjectStyleDialogs();
    }
    void TearDown() override
    {
        SetObjectStyleEditor(previous);
        CoreFixture::TearDown();
    }

    // Presses the button of the dialog that opens next.
    template <class Dialog>
    static void Answer(bool ok, bool& seen)
    {
        // EditDialog blocks in its own event loop, so the click is queued beforehand and carried
        // out inside that loop. A dialog of another kind leaves seen false and is not clicked.
        QTimer::singleShot(0, [ok, &seen] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            seen = dialog != nullptr;
            if (dialog)
                QTest::mouseClick(ok ? dialog->OKButton : dialog->CancelButton, Qt::LeftButton);
        });
    }

    static TObjectInitRec Init() { return MakeObjectInitRec(50, 50, GenKindUser, NoGeoPosition, 0, "noID", true, false); }

    TObjectStyleEditor* previous = nullptr;
};

} // namespace

TEST_F(ObjectStyleDialogsTest, ObjectsOpenTheirKindsDialog)
{
    TRG look;
    look.Allocate(4, 4, 3);
    TTextArtRec style{};
    InitTextArt(style);
    // Seventy characters must pass through the dialog and back without being cut.
    const std::string long70(70, 'a');
    style.Text.set(long70);
    TTextObject text(look, Init(), style, style);
    bool seen = false;
    Answer<TTextAuswahlDialog>(true, seen);
    EXPECT_TRUE(text.EditDialog());
    EXPECT_TRUE(seen);
    EXPECT_EQ(text.CurrentStyle.Text.str(), long70);

    TPath pathStyle;
    pathStyle.Width = 6;
    TPathObject path(look, Init(), pathStyle);
    Answer<TPathAuswahlDialog>(false, seen);
    EXPECT_FALSE(path.EditDialog());
    EXPECT_TRUE(seen);
    EXPECT_TRUE(path.GetStyle().Equals(pathStyle));

    // A hook stands in for the dialog of its kind.
    InstallObjectStyleDialogs().PathDialog = [](TPath& p) {
        p.Width = 9;
        // The hook changes the path in place and its return value counts as the user's OK, so no
        // window opens.
        return StyleDialogOk;
    };
    EXPECT_TRUE(path.EditDialog());
    EXPECT_EQ(path.GetStyle().Width, 9);
    // The installed dialogs outlive this test and TearDown restores just the editor, so the hook
    // is cleared here.
    InstallObjectStyleDialogs().PathDialog = nullptr;
}
