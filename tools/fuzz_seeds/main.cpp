// Writes the seed corpus of every fuzz target into <folder>/<target>/, each seed a
// small file made by the program's own writers (pictures of every format, raster
// streams, lists, styles, settings and localisation files), and, given the
// fixture's "Data" folder, its small geodata files.
#include "core/graphics/Metafile.h"
#include "core/graphics/PictureFiles.h"
#include "core/graphics/PictureStyle.h"
#include "core/graphics/RasterFiles.h"
#include "core/graphics/RasterImage.h"
#include "core/graphics/SymbolArt.h"
#include "core/graphics/TextArt.h"
#include "core/geodata/GeoDataFileNames.h"
#include "platform/BinaryStream.h"
#include "core/settings/GenEditListStream.h"
#include "core/settings/KooList.h"
#include "platform/IniFile.h"
#include "platform/widgets/ProgramChannel.h"
#include "tests/core/graphics/MetafileFixtures.h"
#include "tests/core/objects/SampleObjects.h"
#include "core/objects/ObjectStream.h"
#include "core/document/WorkbookStream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Set once in main before the writers run. Write and Settings append "/" and a relative name to
// it.
QString root;

// The target folder is made on demand, so callers need no set-up, and an existing file of the same
// name is replaced. When the open fails or write takes fewer bytes than given, the program ends
// with exit code 1, so that a run does not go on with a seed left out.
void Write(const QString& target, const QString& name, const QByteArray& bytes)
{
    const QString path = root + "/" + target + "/" + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// One byte goes in front of the content, from which a fuzz target with several readers picks one:
// Prefixed(3, bytes) is the byte 3 and then bytes. Only values that fit in a byte survive the
// cast. The numbers have to agree with the order the target itself uses.
QByteArray Prefixed(int selector, const QByteArray& bytes) { return QByteArray(1, char(selector)) + bytes; }

// Small rasters: colours with graded alpha, a flat one, a grey one.
std::vector<std::pair<QString, std::unique_ptr<TRG>>> Rasters()
{
    std::vector<std::pair<QString, std::unique_ptr<TRG>>> out;
    auto colours = std::make_unique<TRG>();
    colours->Allocate(9, 7, rgkRGB);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            // At 9 x 7 the first two terms stay within a byte without a mask (8 * 29 = 232, 6 * 37
            // = 222). x ^ y reaches 14, and 14 * 23 = 322 would run past the third byte, so that
            // term is masked, here to 66.
            colours->SetPixelColor(x, y, TColor((x * 29) | ((y * 37) << 8) | ((((x ^ y) * 23) & 0xFF) << 16)));
            // The two left columns are fully transparent; the others rise by row from 0 to 6 * 40
            // = 240, so a larger raster would need another step to stay within a byte.
            colours->SetAlpha(x, y, x < 2 ? 0 : 40 * y);
        }
    out.emplace_back("colours", std::move(colours));
    auto flat = std::make_unique<TRG>();
    flat->Allocate(16, 4, rgkRGB);
    flat->Fill(0x336699);
    out.emplace_back("flat", std::move(flat));
    auto grey = std::make_unique<TRG>();
    grey->Allocate(5, 5, rgkGrey8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            grey->SetPixel8(x, y, x * 50 + y);
    out.emplace_back("grey", std::move(grey));
    return out;
}

// Each raster goes through each codec twice over: the bare bytes for the target that gets content
// alone, and the same bytes behind the codec's index for the one that is told the format. That
// index is the place in PictureCodecs(), so a new order there changes what the existing seeds
// mean, and the corpus has to be written again.
void Pictures()
{
    const auto codecs = PictureCodecs();
    TPictureSaveParams uncompressed;
    uncompressed.Tiff = TiffCompression::None;
    for (const auto& [name, raster] : Rasters())
        for (size_t i = 0; i < codecs.size(); ++i) {
            const TPictureCodec* codec = codecs[i];
            // Extensions is a list parted by blanks, and its first entry becomes the suffix of the
            // seed. Two codecs with the same first entry would overwrite each other's files.
            const QString ext = QString(codec->Extensions).split(' ').first();
            const QByteArray bytes = codec->Encode(*raster, {});
            Write("fuzz_picture_content", name + "." + ext, bytes);
            Write("fuzz_picture_format", name + "." + ext, Prefixed(int(i), bytes));
            if (codec->Format == TPictureFormat::Tiff) {
                Write("fuzz_picture_content", name + "-raw.tif", codec->Encode(*raster, uncompressed));
                // For the tile parts the selector is one less than the number in the suffix: F01
                // goes with 0, F02 with 1 and F04 with 3.
                Write("fuzz_tile_part", name + ".F01", Prefixed(0, bytes));
            }
            if (codec->Format == TPictureFormat::Png)
                Write("fuzz_tile_part", name + ".F02", Prefixed(1, bytes));
            if (codec->Format == TPictureFormat::J2k)
                Write("fuzz_tile_part", name + ".F04", Prefixed(3, bytes));
        }
    // The raster streams do not depend on a codec, so they are written once per raster, from a
    // second, equal set of pictures.
    for (const auto& [name, raster] : Rasters()) {
        BinaryStream raw, lzw;
        SaveRGToStream(*raster, raw);
        SaveRGToStreamLZW(*raster, lzw);
        Write("fuzz_raster_stream", name + ".raw", raw.Data());
        Write("fuzz_raster_stream", name + ".lzw", lzw.Data());
    }
}

void Lists()
{
    TKooList points;
    points.Add(1, TObjectPositionRec{10, 20, 8.5, -47.25});
    // Unlike the first point this one has a negative number, and its last two values lie just
    // below 180 and 90.
    points.Add(7, TObjectPositionRec{-3, 400, 179.9, 89.0});
    BinaryStream p;
    points.SaveToStream(p);
    // Two list formats share this target: selector 0 stands for the point list and 1 for the edit
    // list below.
    Write("fuzz_point_list", "points", Prefixed(0, p.Data()));
    BinaryStream e;
    SaveGenEditListToStream(e, {"Town;12;Bern", "River;4;hidden", "Ärger;1;ü"});
    Write("fuzz_point_list", "edits", Prefixed(1, e.Data()));
}

void Styles()
{
    TTextArtRec text{};
    BinaryStream t;
    WriteTextArt(t, text);
    Write("fuzz_style_file", "text.OTX", Prefixed(0, t.Data()));
    TSymbolArt ball;
    ball.Rec.Kind = SymbolKindBall;
    ball.Rec.Size = 12;
    BinaryStream b;
    WriteSymbolArt(b, ball);
    Write("fuzz_style_file", "ball.OSY", Prefixed(1, b.Data()));
    TSymbolArt picture;
    picture.Rec.Kind = SymbolKindPicture;
    picture.Rec.HasRaster = 1;
    // Takes the "colours" raster out of a fresh set. Ownership moves to the symbol, and the rest
    // of the set is freed at the end of the statement.
    picture.Pictures.Raster = std::move(Rasters().front().second);
    BinaryStream s;
    WriteSymbolArt(s, picture);
    Write("fuzz_style_file", "picture.OSY", Prefixed(1, s.Data()));
}

// The bytes are copied, so the result may outlive the vector.
QByteArray BytesOf(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Picture styles, the vector pictures they hold and the picture files a user loads.
void PictureStyles()
{
    const std::vector<uint8_t> emf = EmfBytes(20, 10, 0, 0, 10, 10, 0x00FF00);
    const std::string svgText = "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='20'>"
                                "<circle cx='15' cy='10' r='9' fill='#2060c0'/>"
                                "<rect x='2' y='2' width='8' height='16' fill='#c04020' fill-opacity='0.5'/></svg>";
    const std::vector<uint8_t> svg(svgText.begin(), svgText.end());
    Write("fuzz_metafile", "rect.emf", BytesOf(emf));
    Write("fuzz_metafile", "shapes.svg", BytesOf(svg));

    // Used three times: cloned into the raster style and encoded as PNG and TIFF further down, so
    // it must stay whole until the end of the function.
    auto raster = std::make_unique<TRG>();
    raster->Allocate(3, 2, rgkRGB);
    raster->SetPixelColor(1, 0, 0x00FF00);
    raster->SetAlpha(2, 1, 90);
    struct Style { const char* name; int picture; };   // 0 none, 1 raster, 2 EMF, 3 SVG
    // All four styles get the same sizes, so their seeds differ by the picture alone. Value 0
    // passes both checks below and leaves the style without a picture.
    for (const Style& s : {Style{"empty", 0}, Style{"raster", 1}, Style{"emf", 2}, Style{"svg", 3}}) {
        TBild style;
        style.Width = 60;
        style.Height = 40;
        style.FrameSize = 2;
        style.BorderSize = 3;
        style.ShadowDistance = 4;
        auto metafile = std::make_unique<TMetafile>();
        if (s.picture == 1)
            style.SetRaster(CloneRG(*raster));
        if (s.picture >= 2) {
            SetMetafileBytes(*metafile, s.picture == 2 ? emf : svg);
            style.SetMetafile(std::move(metafile));
        }
        // Called once the picture is in place, so that it works on the finished style, and before
        // the style is written.
        style.UpdateTransparency();
        BinaryStream out;
        WriteBildStyle(out, style);
        Write("fuzz_picture_style", QString(s.name) + ".style", out.Data());
    }

    Write("fuzz_picture_file", "rect.emf", BytesOf(emf));
    Write("fuzz_picture_file", "shapes.svg", BytesOf(svg));
    Write("fuzz_picture_file", "alpha.png", EncodePicture(*raster, TPictureFormat::Png, {}));
    Write("fuzz_picture_file", "strip.tif", EncodePicture(*raster, TPictureFormat::Tiff, {}));
    // The length is given because the pixel data contain zero bytes, at the first of which a plain
    // C string would end. It is 11 bytes of header and two pixels of 3 bytes, one red and one
    // blue, 17 in all; a changed literal needs a new count.
    Write("fuzz_picture_file", "pixmap.ppm", QByteArray("P6\n2 1\n255\n\xff\0\0\0\0\xff", 17));
    // The four signature bytes and 18 zeros fill the 22 bytes of a placeable metafile header; no
    // records follow.
    Write("fuzz_picture_file", "placeable.wmf", QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(18, 0));
    QByteArray ico;
    QBuffer buffer(&ico);
    buffer.open(QIODevice::WriteOnly);
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 200, 0, 128));
    // Qt writes icons through an image format plugin. Where that is not installed the write fails,
    // and this one seed is left out without ending the run.
    if (QImageWriter(&buffer, "ico").write(icon))
        Write("fuzz_picture_file", "icon.ico", ico);
}

void Settings(const QString& sourceRoot)
{
    const QString ini = root + "/fuzz_ini_file/settings.ini";
    // The ini file does not go through Write, so its folder has to be made here.
    QDir().mkpath(QFileInfo(ini).absolutePath());
    // IniFile gets a path, not content. Without the removal, keys left by an earlier run could
    // stay in the seed.
    QFile::remove(ini);
    platform::IniFile f(ini.toStdString());
    f.WriteString("Folders", "Maps", "C:\\Karten\\");
    f.WriteInteger("Map", "Width", 1024);
    f.WriteBool("Map", "Antialias", true);
    f.WriteString("Texte", "Name", "Zürich");
    // Comes after the last of the four values, so that it covers them all.
    f.UpdateFile();
    // The head of our own localisation table.
    QFile locale(sourceRoot + "/data/Locale/Locale.CSV");
    if (locale.open(QIODevice::ReadOnly)) {
        QByteArray head;
        // At most 40 lines, fewer if the table is shorter. readLine keeps the line ends, so the
        // head is byte for byte that of the table.
        for (int i = 0; i < 40 && !locale.atEnd(); ++i)
            head += locale.readLine();
        Write("fuzz_locale_table", "Locale.CSV", head);
    }
}

// A file that cannot be opened is passed over, so a partial data folder still gives the seeds it
// can.
void GeoData(const QString& dataFolder)
{
    struct File {
        int selector;   // the order of the readers in GeoDataFuzz.cpp
        std::string_view name;
    };
    for (const File& f : {File{6, geonames::CityTable}, File{7, geonames::NativeNameTable},
                          File{8, geonames::CountryTable}, File{9, "Vec/Fluss/1/Fluss1.ASC"},
                          File{9, "Vec/See/2/See2.ASC"}}) {
        // A string_view need not end in a zero byte, so its length is passed along.
        QFile in(dataFolder + "/" + QString::fromUtf8(f.name.data(), qsizetype(f.name.size())));
        if (!in.open(QIODevice::ReadOnly))
            continue;
        // The seed keeps the file name without its folders, so two entries of the list must not
        // end in the same name.
        Write("fuzz_geodata", QFileInfo(in.fileName()).fileName(), Prefixed(f.selector, in.readAll()));
    }
}

// Frames of the channel between the programs, after the byte that stands for the
// frames sent before on the connection.
void ChannelFrames()
{
    // The frames follow one another with nothing between them, behind a count byte of zero: each
    // seed starts as a connection on which nothing was sent before.
    auto bytes = [](std::initializer_list<platform::TChannelFrame> frames) {
        QByteArray out(1, '\0');
        for (const platform::TChannelFrame& f : frames) {
            const std::vector<uint8_t> one = platform::EncodeFrame(f);
            out.append(reinterpret_cast<const char*>(one.data()), qsizetype(one.size()));
        }
        return out;
    };
    Write("fuzz_channel_frame", "map-saved.bin", bytes({platform::MapSavedFrame()}));
    Write("fuzz_channel_frame", "raise.bin", bytes({platform::RaiseFrame()}));
    QByteArray both = bytes({platform::MapSavedFrame(), platform::RaiseFrame()});
    both.chop(5);  // a frame cut short
    Write("fuzz_channel_frame", "saved-and-cut.bin", both);
}

} // namespace

// One object of every kind in its stream form.
void ObjectStreams()
{
    // The id in the file name keeps samples with the same kind name apart.
    for (const auto& object : samples::AllKinds()) {
        BinaryStream s;
        WriteObject(s, *object);
        Write("fuzz_object_stream", QString::fromStdString(object->GetKindName()) + "-" +
                                        QString::number(object->GetId()) + ".obj",
              s.Data());
    }
}

// The answers of the workbook reader program: an empty workbook, and one with
// two sheets and cells of every kind.
void WorkbookStreams()
{
    // The encoded text is taken with its size, so zero bytes inside it do not cut it short.
    const auto bytes = [](const workbook::TWorkbook& book) {
        const std::string s = workbook::Encode(book);
        return QByteArray(s.data(), qsizetype(s.size()));
    };
    Write("fuzz_workbook_stream", "empty", bytes({}));
    workbook::TWorkbook book;
    book.Sheets.resize(2);
    book.Sheets[0].Rows = 3;
    book.Sheets[0].Columns = 6;
    // Sets only the place and the kind. The values are filled in afterwards by index, so the order
    // of the Cells list and the assignments below it must be changed together.
    const auto cell = [](uint32_t row, uint16_t column, workbook::TCellKind kind) {
        workbook::TCell c;
        c.Row = row;
        c.Column = column;
        c.Kind = kind;
        return c;
    };
    // Rows and columns count from 0: the last cell, (2, 5), is the corner of a sheet of 3 rows and
    // 6 columns. Row 0 and column 0 hold no cells.
    book.Sheets[0].Cells = {cell(1, 1, workbook::TCellKind::Number), cell(1, 2, workbook::TCellKind::Number),
                            cell(1, 3, workbook::TCellKind::Integer), cell(1, 4, workbook::TCellKind::Text),
                            cell(2, 5, workbook::TCellKind::Text)};
    book.Sheets[0].Cells[0].Number = 52.52;
    book.Sheets[0].Cells[1].Number = 13.4;
    book.Sheets[0].Cells[2].Integer = -1;
    book.Sheets[0].Cells[3].Text = "Berlin";
    book.Sheets[0].Cells[4].Text = "style.OTX";
    book.Sheets[1].Rows = 1;
    book.Sheets[1].Columns = 1;
    // A text cell whose Text is left as constructed.
    book.Sheets[1].Cells = {cell(0, 0, workbook::TCellKind::Text)};
    Write("fuzz_workbook_stream", "places", bytes(book));
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER [FIXTURE_DATA_FOLDER]\n");
        return 1;
    }
    root = QString::fromLocal8Bit(argv[1]);
    Pictures();
    Lists();
    Styles();
    PictureStyles();
    ChannelFrames();
    ObjectStreams();
    WorkbookStreams();
    // The source root is taken to be three folders above the corpus: for S/a/b/c the table is
    // looked for at S/data/Locale/Locale.CSV. With a corpus elsewhere the table is not found, and
    // only its seed is left out.
    Settings(QFileInfo(root + "/../../..").absoluteFilePath());
    if (argc > 2)
        GeoData(QString::fromLocal8Bit(argv[2]));
    return 0;
}
