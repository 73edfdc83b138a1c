/*
 * Builds a movie frame by frame from pictures and path layers, and saves it together with an HTML
 * page that shows it. An object first gets its display depths from DepthCounter, through an Add
 * method or ReservePathDepths, and is then placed; ShowFrames ends the frame and restarts the
 * counter. Each object remembers the values it was last placed with, so that an unchanged one is
 * left on the display list. Callers mostly give pixels, which become twips, 20 to the pixel,
 * before they reach the movie; path points arrive as twips already.
 */
#include "flash/FlashMaker.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "base/RangeError.h"

namespace {

// Multiplied in 64 bits, so the product cannot overflow before it is narrowed; 107374182 pixels is
// the most that fits.
int32_t Twips(int32_t pixels) { return checked::Store<int32_t>(int64_t(pixels) * 20); }

// Takes 64 bits so that a sum of depth and offset is tested before it is narrowed.
uint16_t CheckedDepth(int64_t depth)
{
    if (depth < 1 || depth > 65535)
        throw RangeError("range check error: display depth " + std::to_string(depth) + " outside 1..65535");
    return static_cast<uint16_t>(depth);
}

// Percent to an alpha of 0..255: 100 gives 255, 20 gives 51.
int32_t OpacityAlpha(int32_t opacity)
{
    if (opacity < 0 || opacity > 100)
        throw RangeError("range check error: opacity " + std::to_string(opacity) + " outside 0..100");
    return checked::Round(opacity / 100.0 * 255);
}

std::string HtmlEscaped(const std::string& s)
{
    std::string out;
    // One pass over the source, so the "&" of an inserted entity is not escaped again.
    for (const char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// A file name as a relative address: the bytes (UTF-8) that an address cannot
// carry as they are, or that would end the path ("#", "?") or start an escape
// ("%"), percent-encoded, so that a browser asks for the file by its name.
std::string AddressOfFile(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : name) {
        // Bytes above 127 must not be negative, or the shift below would index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          std::strchr("-._~!$&'()*+,;=@", c) != nullptr;
        // strchr also finds the terminating zero of its list, so a zero byte has to be excluded
        // here. A colon is not in the list: unencoded, it could make the start of the name read as
        // a scheme.
        if (keep && c != 0) {
            out += ch;
        } else {
            // A space becomes %20, and the two bytes of a UTF-8 "é" become %C3%A9.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string Substituted(std::string line, const std::string& one, const std::string& two = {})
{
    // The search goes on behind the inserted text, so a value that itself contains "$1" cannot
    // keep the loop running.
    for (size_t at = line.find("$1"); at != std::string::npos; at = line.find("$1", at + one.size()))
        line.replace(at, 2, one);
    for (size_t at = line.find("$2"); at != std::string::npos; at = line.find("$2", at + two.size()))
        line.replace(at, 2, two);
    return line;
}

} // namespace

// Red is in the lowest byte: 0x336699 gives R 0x99, G 0x66, B 0x33.
TSWFRGB SplitColor(int32_t color)
{
    if (color < 0 || color > 0xFFFFFF)
        throw RangeError("range check error: colour " + std::to_string(color) + " outside 0..0xFFFFFF");
    TSWFRGB rgb;
    rgb.R = static_cast<uint8_t>(color & 0xFF);
    rgb.G = static_cast<uint8_t>((color >> 8) & 0xFF);
    rgb.B = static_cast<uint8_t>((color >> 16) & 0xFF);
    return rgb;
}

TSWFRGBA ColorToFlashRGBA(int32_t color, int32_t opacity)
{
    const TSWFRGB rgb = SplitColor(color);
    TSWFRGBA rgba(true);
    rgba.R = rgb.R;
    rgba.G = rgb.G;
    rgba.B = rgb.B;
    rgba.SetA(static_cast<uint8_t>(OpacityAlpha(opacity)));
    return rgba;
}

// The base lies at y = b, w wide, and the tip w above it: w = 40 and b = 20 give (-20, 20), (0,
// -20), (20, 20).
void MakeMarkerTriangle(TPolyLinePoints& points, int32_t w, int32_t b)
{
    points = {{-w / 2, b}, {0, checked::Store<int32_t>(int64_t(b) - w)}, {w / 2, b}};
}

TFlashMaker::TFlashMaker(int32_t width, int32_t height, float fps)
    : Width(width), Height(height),
      movie_(std::make_unique<TFlashMovie>(0, 0, Twips(width), Twips(height), fps))
{
    // The coordinates handed over are twips already, so the movie must not scale them again.
    movie_->UnitMultiplier = 1;
    // Being below 8, this version makes TFlashImage lead JPEG data with its four-byte prefix; the
    // HTML page asks for player 7 to match.
    movie_->SetVersion(7);
    movie_->SetCompressed(true);
}

void TFlashMaker::SetBackground(int32_t color, bool transparent)
{
    // Returns before the colour is looked at, so any value may come with transparent.
    if (transparent) {
        movie_->HasBackground = false;
        return;
    }
    const TSWFRGB rgb = SplitColor(color);
    TSWFRGB& bg = movie_->GetBackgroundColor();
    bg.R = rgb.R;
    bg.G = rgb.G;
    bg.B = rgb.B;
}

// Callers load the picture first, so a failed load uses up no character id. The movie takes
// ownership and the reference points to its object.
TFlashImage& TFlashMaker::AddLoadedImage(std::unique_ptr<TFlashImage> image)
{
    image->SetCharacterId(movie_->TakeCharacterId());
    return movie_->Add(std::move(image));
}

// Gives the object a rectangle of the picture's size filled with the picture, and the next depth;
// the first object of a frame gets 1. Nothing is shown until PlaceWithOpacity runs.
void TFlashMaker::CommonTail(TFlashObj& obj, TFlashImage& image)
{
    TFlashShape& shape = movie_->AddRectangle(0, 0, Twips(image.GetWidth()), Twips(image.GetHeight()));
    obj.Shape = &shape;
    shape.SetImageFill(image, 0, 1.0f, 1.0f);
    DepthCounter = checked::Store<int32_t>(int64_t(DepthCounter) + 1);
    obj.Depth = DepthCounter;
}

void TFlashMaker::AddGraphicImage(TFlashObj& obj, std::span<const uint8_t> bmpFile)
{
    auto image = std::make_unique<TFlashImage>(movie_.get());
    image->LoadFromBMPStream(bmpFile);
    CommonTail(obj, AddLoadedImage(std::move(image)));
}

void TFlashMaker::AddBitmapHandleImage(TFlashObj& obj, const TFlashBitmap& bitmap)
{
    auto image = std::make_unique<TFlashImage>(movie_.get());
    image->LoadFromHandle(bitmap);
    CommonTail(obj, AddLoadedImage(std::move(image)));
}

// Height comes before width. Both are taken from the caller, not from the JPEG bytes, and set the
// size of the rectangle.
void TFlashMaker::AddJpegImage(TFlashObj& obj, std::span<const uint8_t> jpeg, int32_t height, int32_t width)
{
    auto image = std::make_unique<TFlashImage>(movie_.get());
    image->LoadDataFromStream(jpeg, true, height, width);
    CommonTail(obj, AddLoadedImage(std::move(image)));
}

// Each layer takes three depths: the line, its start marker and its end marker. With the counter
// at 4, two layers get Depth 5 and leave the counter at 10, so layer 1 uses 8, 9 and 10.
void TFlashMaker::ReservePathDepths(TFlashObj& obj, int32_t layers)
{
    if (layers < 0)
        throw RangeError("range check error: a path of " + std::to_string(layers) + " layers");
    obj.Depth = checked::Store<int32_t>(int64_t(DepthCounter) + 1);
    obj.Layers = layers;
    DepthCounter = checked::Store<int32_t>(int64_t(DepthCounter) + 3 * int64_t(layers));
}

// Tells the caller whether to place the object now. Depth -1 means no; an object not yet placed
// means yes, even if unchanged; a placed one only when changed, and then its old depths, Depth +
// first to Depth + last inclusive, are cleared beforehand.
bool TFlashMaker::RemovePlacedDepths(TFlashObj& obj, bool changed, int32_t first, int32_t last)
{
    if (obj.Depth == -1)
        return false;
    if (changed && obj.Placed)
        for (int64_t d = int64_t(obj.Depth) + first; d <= int64_t(obj.Depth) + last; ++d)
            movie_->RemoveObject(CheckedDepth(d));
    return changed || !obj.Placed;
}

void TFlashMaker::PlaceWithOpacity(TFlashObj& obj, int32_t x, int32_t y, int32_t opacity)
{
    const bool changed = x != obj.LastX || y != obj.LastY || opacity != obj.LastOpacity;
    if (!RemovePlacedObject(obj, changed))
        return;
    const int32_t alpha = OpacityAlpha(opacity);
    if (!obj.Shape)
        throw std::logic_error("a raster object placed without its picture");
    TFlashPlaceObject& place = movie_->PlaceObject(obj.Shape, CheckedDepth(obj.Depth));
    place.SetTranslate(Twips(x), Twips(y));
    // The alpha is added to that of the picture, so the value is 0 or negative: opacity 20 gives
    // 51 - 255 = -204, which takes an opaque 255 down to 51.
    place.GetColorTransform().SetAddAlpha(alpha - 255);
    // Kept for the comparison at the top: a call with the same values will return early.
    obj.LastX = x;
    obj.LastY = y;
    obj.LastOpacity = opacity;
    obj.Placed = true;
}

void TFlashMaker::SetPathLineStyle(TFlashShape& shape, const TFlashPathLayerRec& layer, const TSWFRGBA& rgba)
{
    // The line width is a 16-bit twips value, so 3276 pixels is the widest. This check also keeps
    // the doubling below from overflowing.
    const int64_t twips = int64_t(layer.Width) * 20;
    if (twips < 0 || twips > 65535)
        throw RangeError("range check error: line width of " + std::to_string(layer.Width) + " pixels");
    shape.SetLineStyle(static_cast<uint16_t>(twips), rgba);
    const int32_t d = 2 * layer.Width;
    std::vector<int32_t> pattern;
    // Patterns scale with the width: for 3 pixels d is 6, so kind 1 is 6 6, kind 2 is 1 5 and kind
    // 3 is 5 6 1 6. Any other kind stays a solid line and never touches the extended style.
    switch (layer.LineKind) {
    case 1: pattern = {d, d}; break;
    case 2: pattern = {1, d - 1}; break;
    case 3: pattern = {d - 1, d, 1, d}; break;
    case 4: pattern = {d - 1, d, 1, d, 1, d - 1}; break;
    default: return;
    }
    TFlashLineStyle& dash = shape.GetExtLineStyle();
    dash.SetCount(static_cast<int32_t>(pattern.size()));
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Each length must fit a byte. Width 128 makes d 256, too long for kinds 1, 3 and 4; width
        // 0 makes d - 1 negative and is refused for kinds 2 to 4.
        if (pattern[i] < 0 || pattern[i] > 255)
            throw RangeError("range check error: dash length " + std::to_string(pattern[i]) + " for a line of " +
                             std::to_string(layer.Width) + " pixels");
        dash.SetItem(static_cast<int32_t>(i), static_cast<uint8_t>(pattern[i]));
    }
}

// Draws the marker around the origin, then moves it to the line's end, so that it turns about that
// point. The position is in twips, the width in pixels. A kind outside 2..4 places nothing.
void TFlashMaker::PlaceEndMarker(int32_t x, int32_t y, int32_t width, const TSWFRGBA& rgba, int32_t kind,
                                 int64_t depth, float angle)
{
    const int32_t w = Twips(width);
    TFlashShape* shape = nullptr;
    TPolyLinePoints points;
    switch (kind) {
    case 2:
        points = {{-w / 2, 20}, {0, checked::Store<int32_t>(20 - int64_t(w))}, {w / 2, 20}};
        shape = &movie_->AddPolygon(points, 2);
        break;
    case 3: shape = &movie_->AddCircle(0, 0, w); break;
    case 4:
        // Twice the size of kind 2: a line of 2 pixels (w = 40) gives (-40, 40), (0, -40), (40,
        // 40).
        MakeMarkerTriangle(points, checked::Store<int32_t>(2 * int64_t(w)), w);
        shape = &movie_->AddPolygon(points, 2);
        break;
    default: return;
    }
    shape->SetSolidColor(rgba);
    TFlashPlaceObject& place = movie_->PlaceObject(shape, CheckedDepth(depth));
    place.SetTranslate(x, y);
    // A circle looks the same at any angle.
    if (kind != 3)
        place.SetRotate(angle);
}

// Draws one layer of a path at the three depths reserved for it. Call it for layers 0 to Layers -
// 1 in rising order, since the last one closes the round by storing the values compared here.
void TFlashMaker::PlacePathLayer(TFlashObj& obj, const TPolyLinePoints& twips, const TFlashPathLayerRec& layer)
{
    const bool changed = layer.Progress != obj.LastProgress || layer.X != obj.LastOffsetX ||
                         layer.Y != obj.LastOffsetY || layer.Opacity != obj.LastOpacity;
    // Skipped for Depth -1, where RemovePlacedDepths makes the method return without drawing.
    if (obj.Depth != -1 && (layer.Layer < 0 || layer.Layer >= obj.Layers))
        throw RangeError("range check error: path layer " + std::to_string(layer.Layer) + " of " +
                         std::to_string(obj.Layers));
    const int64_t base = int64_t(obj.Depth) + 3 * int64_t(layer.Layer);
    if (!RemovePlacedDepths(obj, changed, 3 * layer.Layer, 3 * layer.Layer + 2))
        return;
    if (twips.empty())
        throw RangeError("range check error: a path layer without points");
    TFlashShape& shape = movie_->AddPolyline(twips, static_cast<int32_t>(twips.size()) - 1);
    const TSWFRGBA rgba = ColorToFlashRGBA(layer.Color, layer.Opacity);
    SetPathLineStyle(shape, layer, rgba);
    movie_->PlaceObject(&shape, CheckedDepth(base));
    // A closed path, whose first and last points are equal, has no ends to mark, and neither has a
    // single point.
    if (twips.size() >= 2 && !(twips.front() == twips.back())) {
        PlaceEndMarker(twips.front().X, twips.front().Y, layer.Width, rgba, layer.StartMarkerKind, base + 1,
                       layer.StartAngle);
        PlaceEndMarker(twips.back().X, twips.back().Y, layer.Width, rgba, layer.EndMarkerKind, base + 2,
                       layer.EndAngle);
    }
    // Storing these values earlier would make the remaining layers of the same round look
    // unchanged, and they would be skipped.
    if (layer.Layer == obj.Layers - 1) {
        obj.LastProgress = layer.Progress;
        obj.LastOpacity = layer.Opacity;
        obj.LastOffsetX = layer.X;
        obj.LastOffsetY = layer.Y;
        obj.Placed = true;
    }
}

void TFlashMaker::ShowFrames(int32_t count)
{
    if (count < 0 || count > 65535)
        throw RangeError("range check error: " + std::to_string(count) + " frames at once");
    movie_->ShowFrame(static_cast<uint16_t>(count));
    // The next object added gets depth 1 again. A count of 0 restarts the numbering too, while a
    // refused count leaves it alone.
    DepthCounter = 0;
}

void TFlashMaker::SaveToFile(const std::string& fileName)
{
    movie_->MakeStream();
    movie_->SaveToFile(fileName);
}

std::vector<std::string> TFlashMaker::HtmlPageLines(const std::string& baseName, const std::string& movieExt) const
{
    // Only the name after the last separator or drive colon is used, so the page finds the movie
    // by a relative address and both must lie in the same folder.
    const size_t cut = baseName.find_last_of("/\\:");
    const std::string fileName = cut == std::string::npos ? baseName : baseName.substr(cut + 1);
    // Percent-encoding comes first and HTML escaping second, because "&" and "'" pass the first
    // step unchanged: "a&b.swf" ends as "a&amp;b.swf".
    const std::string title = HtmlEscaped(fileName), movie = HtmlEscaped(AddressOfFile(fileName + movieExt));
    const std::string w = std::to_string(Width), h = std::to_string(Height);
    // The movie is named twice: in the object element for ActiveX, and in the nested embed for
    // browsers that use plug-ins. Width and height are in pixels.
    return {
        "<html>",
        "  <head>",
        // The page is written in UTF-8, the film's name in the title too.
        "    <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />",
        Substituted("    <title>$1</title>", title),
        "  </head>",
        "  <body>",
        "    <object",
        "      classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\"",
        "      codebase=\"" + HtmlEscaped(CabinetAddress) + "#version=7,0,0,0\"",
        Substituted("      width=\"$1\" height=\"$2\">", w, h),
        Substituted("      <param name=\"movie\" value=\"$1\" />", movie),
        "      <param name=\"quality\" value=\"high\" />",
        "      <param name=\"bgcolor\" value=\"#ffffff\" />",
        "      <embed",
        Substituted("        src=\"$1\"", movie),
        Substituted("        width=\"$1\" height=\"$2\"", w, h),
        "        quality=\"high\"",
        "        bgcolor=\"#ffffff\"",
        "        type=\"application/x-shockwave-flash\"",
        "        pluginspage=\"" + HtmlEscaped(DownloadPage) + "\">",
        "      </embed>",
        "    </object>",
        "  </body>",
        "</html>",
    };
}

std::vector<uint8_t> TFlashMaker::MovieFileBytes()
{
    movie_->MakeStream();
    TByteStream file;
    movie_->SaveToStream(file);
    return file.TakeBytes();
}

std::string TFlashMaker::HtmlPageText(const std::string& baseName, const std::string& movieExt) const
{
    std::string text;
    // Each line ends in CR LF, the last one included.
    for (const std::string& line : HtmlPageLines(baseName, movieExt))
        text += line + "\r\n";
    return text;
}

void TFlashMaker::WriteHtmlPage(const std::string& baseName, const std::string& pageExt, const std::string& movieExt)
{
    const std::string text = HtmlPageText(baseName, movieExt);
    // Written beside the page and renamed over it once complete.
    const std::string fileName = baseName + pageExt;
    // The process id keeps two processes writing the same page from sharing a temporary file.
    // Lying in the same folder, it can be renamed without crossing file systems.
    const std::string temp = fileName + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f)
            throw std::runtime_error("cannot create \"" + fileName + "\": " + std::strerror(errno));
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closed before the test, because buffered bytes may fail to reach the disk only at this
        // point.
        f.close();
        if (!f) {
            std::remove(temp.c_str());
            throw std::runtime_error("cannot write \"" + fileName + "\"");
        }
    }
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        // The message is taken before remove, which may change errno.
        const std::string message = std::strerror(errno);
        std::remove(temp.c_str());
        throw std::runtime_error("cannot write \"" + fileName + "\": " + message);
    }
}
