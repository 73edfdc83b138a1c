/*
 * Checks how a map document leads to the picture belonging to it, and how the open dialog uses
 * that lookup for its preview. The tests write zero-filled documents with an extension at one or
 * two fixed places, put pictures of the same base name beside them and compare the path that comes
 * back. The last test hands the same lookup function to the dialog as a callback.
 */
#include "core/graphics/MapPictureLookup.h"
#include "platform/widgets/ImageDialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    // ASSERT_TRUE returns from this helper alone, so the calling test runs on after a failed open.
    // The file is flushed and closed when f goes out of scope, before a lookup reads it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A document of the given length whose bytes 1..4 (and 4833..4836 when long
// enough) hold the given extensions.
QByteArray Document(const QByteArray& current, const QByteArray& old, int length)
{
    QByteArray d(length, '\0');
    d.replace(1, 4, current);
    if (!old.isEmpty() && length >= 4837)
        d.replace(4833, 4, old);
    return d;
}

} // namespace

TEST(MapPictureLookup, StoredExtensionFindsThePictureInAnyCase)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath("Alps.OLR");
    Write(doc, Document(".png", "", 6864));
    Write(dir.filePath("Alps.PNG"), "x");
    EXPECT_EQ(FindMapPicture(doc), dir.filePath("Alps.PNG"));
    EXPECT_TRUE(IsMapPictureExt(".j2k"));
    EXPECT_FALSE(IsMapPictureExt(".PPM"));
    EXPECT_TRUE(IsOldMapPictureExt(".ppm"));
}

TEST(MapPictureLookup, FallsBackToTheOldLayoutAndThenToPicturesBeside)
{
    QTemporaryDir dir;
    const QString old = dir.filePath("Old.OLR");
    // The question marks are no known extension, so the second place decides. Old.BMP lies there
    // as well and must lose against the stored .PPM.
    Write(old, Document("????", ".PPM", 4848));
    Write(dir.filePath("Old.PPM"), "x");
    Write(dir.filePath("Old.BMP"), "x");
    EXPECT_EQ(FindMapPicture(old), dir.filePath("Old.PPM"));

    // Neither stored extension names an existing picture: the last one of the list wins.
    const QString doc = dir.filePath("Map.OLR");
    Write(doc, Document(".GIF", ".XYZ", 5000));
    Write(dir.filePath("Map.BMP"), "x");
    Write(dir.filePath("Map.png"), "x");
    EXPECT_EQ(FindMapPicture(doc), dir.filePath("Map.png"));
    // The extension comes back in upper case, while the lookup above returns the name as it is on
    // disk.
    EXPECT_EQ(FindPictureBeside(dir.filePath("Map")), ".PNG");

    // Short files end the lookup early, keeping the name.
    const QString tiny = dir.filePath("Tiny.OLR");
    Write(tiny, "abc");
    Write(dir.filePath("Tiny.BMP"), "x");
    EXPECT_EQ(FindMapPicture(tiny), tiny);
    const QString shortDoc = dir.filePath("Short.OLR");
    // 100 bytes hold the first place but not the second, so the lookup stops there and does not
    // turn to Short.BMP.
    Write(shortDoc, Document(".XYZ", "", 100));
    Write(dir.filePath("Short.BMP"), "x");
    EXPECT_EQ(FindMapPicture(shortDoc), shortDoc);
    EXPECT_EQ(FindMapPicture(dir.filePath("missing.OLR")), dir.filePath("missing.OLR"));
}

TEST(ImageDialogs, CustomStyleKeepsOnlyTheSizeAndThePreviewSwitch)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath("Map.OLR");
    Write(doc, Document(".PNG", "", 6864));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath("Map.PNG")));

    TOpenImageDialog dialog;
    dialog.CustomStyle = true;
    dialog.MapStyle = true;
    dialog.MapPictureLookup = FindMapPicture;
    dialog.setDirectory(dir.path());
    dialog.show();
    EXPECT_FALSE(dialog.FrameSelector->isVisible());
    EXPECT_FALSE(dialog.ColorDepthLabel->isVisible());
    EXPECT_FALSE(dialog.FileSizeLabel->isVisible());
    EXPECT_TRUE(dialog.PreviewCheck->isVisible());

    // The document is what gets selected, but the file shown and measured is the picture found for
    // it.
    dialog.SelectionChanged(doc);
    EXPECT_EQ(dialog.ShownFile(), dir.filePath("Map.PNG"));
    EXPECT_EQ(dialog.SizeLabel->text(), "30 x 20");
    EXPECT_TRUE(dialog.SizeLabel->isVisible());
    dialog.PreviewCheck->setChecked(false);
    EXPECT_FALSE(dialog.SizeLabel->isVisible());
    dialog.hide();
}
