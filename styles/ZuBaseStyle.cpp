/*
 * Reads a style definition held in a resource pack into tables of colours, sizes, pictures, fonts
 * and cursors, then answers the controls' queries from those tables. Load just swaps the pack and
 * LoadConfiguration just edits its attributes; neither reaches the tables until ReadDefinition
 * runs. ReadDefinition takes the resize factors early, because the sizes, pictures and fonts read
 * after them are scaled by them. Fonts read their faces in place from the pack, so a replaced pack
 * is kept until ReadFonts has reloaded them. The geometry methods at the end convert between outer
 * and client sizes.
 */
#include "styles/ZuBaseStyle.h"

#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "gui/control/ZuControl.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuStdFileStream.h"
#include "io/ZuMemoryStream.h"
#include "module/ZuModule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

using namespace ZuStyleNames;

namespace {

// Casting a double outside the int32_t range is undefined behaviour, so the limits are tested
// before the cast. NaN is tested first because it would fail both comparisons and reach the cast.
// In range the fraction is dropped: 10.5 gives 10 and -10.5 gives -10.
int32_t Saturate(double v) noexcept {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t Clamp32(int64_t v) noexcept {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Optional keys are looked up with their default as text, so an absent key and one holding
// the written default read alike.
int64_t Integer(const ZuXMLItem& item, const ZuString& key, int64_t def) {
    // The written default parses back to itself: an absent key needs no text.
    const ZuAttributeList& attributes = item.GetAttributes();
    const int32_t i = ZuAttributes::Find(attributes, key);
    return i < 0 ? def : attributes[i]->value.ToInteger();
}

int32_t Int32(const ZuXMLItem& item, const ZuString& key, int64_t def) { return Clamp32(Integer(item, key, def)); }

// A value that is no finite number reads as the default.
double Real(const ZuXMLItem& item, const ZuString& key, double def) {
    double v = item.GetAttribute(key, ZuString::FromDouble(def, 6)).ToDouble();
    return std::isfinite(v) ? v : def;
}

// Single precision, saturating (an overflowing product stays the largest float).
float ToFloat(double v) noexcept {
    constexpr double top = std::numeric_limits<float>::max();
    // NaN has no place in the ordering std::clamp relies on, so it is answered first. An infinity
    // ends at the largest float of its sign.
    if (std::isnan(v)) return 0.0f;
    return static_cast<float>(std::clamp(v, -top, top));
}

ZuColor Colour(const ZuXMLItem& item, const ZuString& key, const char* def) {
    return ZuColor::FromText(item.GetAttribute(key, ZuString(def)));
}

// The process's system font table is built by the first face tried; readings on several
// threads wait for that one build.
std::mutex fontTableMutex;

void EnsureFontTable() {
    std::lock_guard<std::mutex> hold(fontTableMutex);
    // The lookup is made for its side effect: the result is dropped and a ZuException is
    // swallowed, so a failure here does not stop ReadFonts, which still has the faces and the
    // packed font to try.
    try {
        ZuFont::FindFontFile(ZuString(""), false, false, true);
    } catch (const ZuException&) {
    }
}

} // namespace

ZuBaseStyle::ZuBaseStyle() {
    for (auto& r : contentRendering_) r = ContentRendering{};
}

ZuBaseStyle::~ZuBaseStyle() {
    // The fonts read their faces from the packs: close them first.
    for (auto& f : fonts_) f.Release();
    resources_.reset();
    retired_.clear();
}

// The product is formed in double and truncated, not rounded: 7 at a factor of 1.5 gives 10. A
// product beyond int32_t stops at the limit instead of wrapping.
int32_t ZuBaseStyle::ScaleSaturated(double value, double factor) noexcept { return Saturate(value * factor); }

// Raises while no pack is loaded. ReadDefinition loads the built-in one when needed, but Save,
// StoreConfiguration and LoadConfiguration rely on an earlier load.
ZuResourceLibrary& ZuBaseStyle::GetResources() {
    if (!resources_) ZuRaise(0, "Style resources have not been loaded.");
    return *resources_;
}

void ZuBaseStyle::Load(ZuStream& stream) {
    auto pack = std::make_unique<ZuResourceLibrary>();
    // The new pack is filled before any member changes, so if reading the stream throws, the
    // current pack and the fonts that read it stay as they were.
    pack->LoadFromStream(stream);
    // Fonts taken from the old pack read it in place: it stays until they are reloaded.
    if (resources_) retired_.push_back(std::move(resources_));
    resources_ = std::move(pack);
}

void ZuBaseStyle::Save(ZuStream& stream) { GetResources().SaveToStream(stream); }

// The colours are copied as the pack's own text, while the factors come from the members set by
// the last ReadDefinition. A factor put in the pack by LoadConfiguration is therefore not stored
// here until the definition has been read again.
void ZuBaseStyle::StoreConfiguration(ZuXMLItem* configuration) {
    ZuResourceLibrary& root = GetResources();
    for (int32_t i = 0; i < 4; ++i) {
        ZuString key = ZuString("maincolor").Concat(ZuString::FromInteger(i));
        configuration->SetAttribute(key, root.GetRequiredAttribute(key));
    }
    configuration->SetAttributeDouble("ResizeX", resizeX_);
    configuration->SetAttributeDouble("ResizeY", resizeY_);
}

// A missing key is treated in two ways: an absent main colour leaves the pack's value alone, but
// an absent or non-finite factor is written as 1.0 and so resets the scaling. ReadDefinition must
// follow for the changes to show.
void ZuBaseStyle::LoadConfiguration(ZuXMLItem* configuration) {
    ZuResourceLibrary& root = GetResources();
    for (int32_t i = 0; i < 4; ++i) {
        ZuString key = ZuString("maincolor").Concat(ZuString::FromInteger(i));
        if (configuration->HasAttribute(key)) root.SetAttribute(key, configuration->GetAttributeOrEmpty(key));
    }
    root.SetAttributeDouble("ResizeX", Real(*configuration, "ResizeX", 1.0));
    root.SetAttributeDouble("ResizeY", Real(*configuration, "ResizeY", 1.0));
}

// LoadBuiltInDefinition: styles/ZuTexturedStyleLoading.cpp.

void ZuBaseStyle::LoadStyleImage(ZuBitmap& bitmap, const ZuString& id, bool scale) {
    ZuResourceLibrary& pack = GetResources();
    // A picture the pack does not hold becomes a single pixel with all channels zero, so an
    // optional icon or bitmap can be left out of a style and its table entry still has an image.
    if (!pack.HasResource(id)) {
        bitmap.SetSize(1, 1, true);
        bitmap.Fill(ZuColor(0, 0, 0, 0));
    } else {
        bitmap.LoadFromResource(*pack.Find(id), false);
    }
    if (!scale) return;
    // Factors from 1 up to 1.5 keep the drawn size: pictures stay sharp at small zooms.
    const double lo = std::min(resizeX_, resizeY_), hi = std::max(resizeX_, resizeY_);
    // One factor outside the range is enough to resample both sides, each by its own factor.
    // Factors 1.25 and 1.25 leave the picture alone, while 0.8 and 1.25 turn 20 by 20 into 16 by
    // 25.
    if (lo < 1.0 || hi + 1e-50 >= 1.5) {
        // A picture never scales away to nothing, and a factor no screen needs cannot make
        // it grow past 16 times (4096 pixels) a side.
        auto side = [](int32_t stored, double factor) {
            // A side of 32 may grow to 512, so a factor of 20 gives 512 and not 640; a side of 300
            // stops at 4096. The outer max keeps the cap from shrinking a picture already stored
            // larger than 4096.
            const int32_t top = std::max(stored, std::min(16 * stored, 4096));
            return std::clamp(ScaleSaturated(stored, factor), 1, top);
        };
        bitmap.Resample(side(bitmap.GetWidth(), resizeX_), side(bitmap.GetHeight(), resizeY_));
    }
}

// An indexed picture is inverted through its palette, leaving the pixel indices alone; otherwise
// the pixels themselves change. Alpha is kept, so transparency survives. Inverting twice restores
// the original, so this must run once per load, as ReadDefinition does straight after
// LoadStyleImage.
void ZuBaseStyle::InvertColors(ZuBitmap& bitmap) noexcept {
    ZuColor* c = bitmap.IsIndexed() ? bitmap.Palette() : bitmap.Pixels();
    if (!c) return;
    // Both sides are widened before multiplying so that a large picture cannot overflow a 32-bit
    // product.
    size_t n = bitmap.IsIndexed() ? 256 : size_t(bitmap.GetWidth()) * size_t(bitmap.GetHeight());
    for (size_t i = 0; i < n; ++i) {
        c[i].B = uint8_t(255 - c[i].B);
        c[i].G = uint8_t(255 - c[i].G);
        c[i].R = uint8_t(255 - c[i].R);
    }
}

// May be called again after Load or LoadConfiguration. Scaled values are worked out afresh from
// the pack each time, so repeated readings do not compound the factors. The pack is tested first
// because everything below reads from it.
void ZuBaseStyle::ReadDefinition(ZuWindows* windows) {
    windows_ = windows;
    if (!resources_) LoadBuiltInDefinition();
    ZuResourceLibrary& r = GetResources();

    for (int32_t i = 0; i < 4; ++i)
        mainColors_[i] = Colour(r, ZuString("maincolor").Concat(ZuString::FromInteger(i)), "FFFFFFFF");
    iconColor_ = ZuColor::FromText(r.GetRequiredAttribute("iconcolor"));
    // These must be set before the control sizes, standard sizes, pictures and fonts below, all of
    // which use the members and would otherwise be scaled by the previous factors.
    resizeX_ = Real(r, "ResizeX", 1.0);
    resizeY_ = Real(r, "ResizeY", 1.0);

    ZuXMLItem* a = r.GetRequiredSubItem("defaultcontrolsizes");
    ZuXMLItem* b = r.GetRequiredSubItem("minimalcontrolsizes");
    // The first three control types take nothing from the definition and keep the cleared sizes;
    // the loop below starts at type 3.
    for (int32_t t = 0; t < 3; ++t) defaultSizes_[t] = minimalSizes_[t] = Size{};
    // The general x and y serve as fallbacks across the two elements. With a general default x of
    // 20, a general minimal x of 10 and no entry for a type, its minimum becomes 20 and its
    // default max(20, 10) = 20, which a factor of 1.5 turns into 30. Minimal sizes are stored
    // unscaled.
    const int32_t dx = Int32(*a, "x", 12), dy = Int32(*a, "y", 12);
    const int32_t mx = Int32(*b, "x", 12), my = Int32(*b, "y", 12);
    for (int32_t t = 3; t < ControlTypeCount; ++t) {
        ZuString n(kControlTypes[t]);
        Size& m = minimalSizes_[t];
        m.width = Int32(*b, n.Concat("x"), dx);
        m.height = Int32(*b, n.Concat("y"), dy);
        Size& d = defaultSizes_[t];
        d.width = ScaleSaturated(double(Int32(*a, n.Concat("x"), std::max(m.width, mx))), resizeX_);
        d.height = ScaleSaturated(double(Int32(*a, n.Concat("y"), std::max(m.height, my))), resizeY_);
    }
    for (int32_t i = 0; i < StdSizeCount; ++i) sizes_[i] = Int32(r, kStdSizes[i], 0);
    constexpr int32_t checkBox = 8;
    // Taken before the scaling loops below, so this is the size as written in the definition. It
    // is a lower bound for the check box's widths, whose default has already been scaled.
    const int32_t iconSize = sizes_[ZuStdSize::CheckBoxIconSize];
    defaultSizes_[checkBox].width = std::max(defaultSizes_[checkBox].width, iconSize);
    minimalSizes_[checkBox].width = std::max(minimalSizes_[checkBox].width, iconSize);
    defaultSizes_[checkBox].height = std::max(defaultSizes_[checkBox].height, 0);
    minimalSizes_[checkBox].height = std::max(minimalSizes_[checkBox].height, 0);
    // The numbers are positions in kStdSizes, so reordering that table means changing both lists.
    // Horizontal measures follow resizeX_ and vertical ones resizeY_; no index is in both lists,
    // so none is scaled twice. Sizes in neither list stay as written.
    for (int32_t i : {24, 2, 4, 25, 19, 21}) sizes_[i] = ScaleSaturated(sizes_[i], resizeX_);
    for (int32_t i : {6, 8, 23, 20, 22}) sizes_[i] = ScaleSaturated(sizes_[i], resizeY_);

    const bool invertIcons = Integer(r, "inverticons", 0) != 0;
    for (int32_t i = 0; i < StdIconCount; ++i) {
        LoadStyleImage(icons_[i], ZuString("icon").Concat(kStdIcons[i]), true);
        if (invertIcons) InvertColors(icons_[i]);
    }
    const bool invertBitmaps = Integer(r, "invertbitmaps", 0) != 0;
    for (int32_t i = 0; i < StdBitmapCount; ++i) {
        LoadStyleImage(bitmaps_[i], ZuString("bitmap").Concat(kStdBitmaps[i]), true);
        if (invertBitmaps) InvertColors(bitmaps_[i]);
    }

    ReadFonts(r);
    ReadCursors();

    ZuXMLItem* c = r.GetOrAddSubItem("colors");
    for (int32_t i = 0; i < StdColorCount; ++i) colors_[i] = ZuColor::FromText(c->GetRequiredAttribute(kStdColors[i]));
    for (int32_t i = 0; i < StateFactorCount; ++i) stateFactors_[i] = ToFloat(Real(*c, kStateFactors[i], 1.0));

    ZuXMLItem* cr = r.GetOrAddSubItem("contentrendering");
    for (int32_t t = 0; t < ControlTypeCount; ++t) {
        ZuXMLItem* e = cr->GetOrAddSubItem(kControlTypes[t]);
        // An entry without the attribute gets -1, which PrepareControl takes as no setting of its
        // own and goes on to the parent; 0 and 1 end that search.
        contentRendering_[t].invert = static_cast<int8_t>(Integer(*e, "invert", -1));
        contentRendering_[t].textShadowAlpha = static_cast<uint8_t>(Integer(*e, "textshadowalpha", 100));
    }
}

// For each standard font the "face" children are tried in document order and the first that loads
// wins. When none does, the font stored in the pack under the element's id is used. The retired
// packs are dropped after the whole loop, so an exception on the way leaves them alive for fonts
// not yet reloaded.
void ZuBaseStyle::ReadFonts(ZuXMLItem& root) {
    ZuXMLItem* f = root.GetRequiredSubItem("fonts");
    bool tableReady = false;
    for (int32_t k = 0; k < StdFontCount; ++k) {
        ZuFont& font = fonts_[k];
        double factor = 1.0;
        ZuXMLItem* e = nullptr;
        // Font 7 may be missing from the definition: it is then built from font 6 at three times
        // the size, so a height of 12 becomes 36 before resizeY_. The factor also applies to sizes
        // given by a face.
        if (k == 7 && !f->FindSubItem(kStdFonts[7])) {
            factor = 3.0;
            e = f->GetRequiredSubItem(kStdFonts[6]);
        } else {
            e = f->GetRequiredSubItem(kStdFonts[k]);
        }
        float height = ToFloat(Real(*e, "height", 12.0) * factor * resizeY_);
        float width = ToFloat(Real(*e, "width", 0.0) * factor * resizeX_);
        font.Release();
        bool loaded = false;
        for (int32_t i = 0; i < e->GetChildCount() && !loaded; ++i) {
            ZuXMLItem* face = e->GetChild(i);
            if (!face->GetName().EqualsNoCase("face")) continue;
            ZuString name = face->GetAttribute("name", ZuString());
            if (name.IsEmpty()) continue;
            // The font table is prepared when the first named face turns up, so a style that uses
            // just its packed fonts does not pay for it.
            if (!tableReady) {
                EnsureFontTable();
                tableReady = true;
            }
            try {
                font.LoadByName(name, Integer(*face, "bold", 0) != 0, Integer(*face, "italic", 0) != 0, true);
                // A face's own size replaces the element's after that face has loaded. A face that
                // fails to load therefore cannot leave its size behind for the next one or for the
                // packed font.
                if (face->HasAttribute("height"))
                    height = ToFloat(Real(*face, "height", 12.0) * factor * resizeY_);
                if (face->HasAttribute("width"))
                    width = ToFloat(Real(*face, "width", 0.0) * factor * resizeX_);
                loaded = true;
            } catch (const ZuException&) {
                font.Release();
            }
        }
        // The font is given the entry's bytes, not a copy made here, which is why the pack has to
        // outlive it. Bold and italic come from the element, since no face child was chosen.
        if (!loaded) {
            ZuResourceLibrary::Resource* entry = GetResources().Find(e->GetRequiredAttribute("id"));
            ZuMemoryStream& data = entry->GetMemoryStream();
            font.LoadFromMemory(entry->GetBytes(), static_cast<int32_t>(data.GetSize()));
            font.SetSyntheticStyle(Integer(*e, "bold", 0) != 0, Integer(*e, "italic", 0) != 0);
        }
        // The result is not used: a face that refuses all the sizes tried does not stop the
        // reading of the remaining fonts.
        FitFontSize(height, width, [&font](double h, double w) { font.SetPixelSize(h, w); });
        font.SetCharacterSpacing(Int32(*e, "spacebetweenchars", 0));
    }
    // Every font has its face again: the packs they read before can go.
    retired_.clear();
}

// Looks for a size the face accepts by cutting the height by a tenth after each refusal, with the
// width unchanged: 12, 10.8, 9.72 and so on, at most 24 tries from 12. Returns false when the
// height falls below 1, or at once when both start below 1. Exceptions other than ZuException pass
// through.
bool ZuBaseStyle::FitFontSize(float height, float width, const std::function<void(double, double)>& setPixelSize) {
    // A height below 1 ends the search, so a face that refuses every height while the width
    // is 1 or more cannot hold the reading.
    while (height >= 1.0f || width >= 1.0f) {
        try {
            setPixelSize(height, width);
            return true;
        } catch (const ZuException&) {
            height = height * 0.9f;
            if (height < 1.0f) break;
        }
    }
    return false;
}

void ZuBaseStyle::ReadCursors() {
    ZuResourceLibrary& pack = GetResources();
    for (int32_t k = 0; k < StdCursorCount; ++k) {
        ZuResourceLibrary::Resource* entry = pack.Find(ZuString("cursor").Concat(kStdCursors[k]));
        // A cursor without an index item uses hot spot 0, 0 and threshold 50, the same values as
        // an item lacking those attributes.
        ZuXMLItem* item = entry->GetIndexItem();
        int64_t hotX = item ? Integer(*item, "hotx", 0) : 0;
        int64_t hotY = item ? Integer(*item, "hoty", 0) : 0;
        int64_t minAlpha = item ? Integer(*item, "minalpha", 50) : 50;
        // The image is loaded before the cursor is touched, so an exception while loading frees
        // the bitmap and leaves the previous cursor intact. After that, release() hands ownership
        // to the cursor.
        auto image = std::make_unique<ZuBitmap>();
        image->LoadFromResource(*entry, true);
        ZuCursor& cursor = cursors_[k];
        cursor.ReleaseHandles();
        cursor.SetImage(image.release());
        cursor.SetHotSpot(static_cast<int16_t>(hotX), static_cast<int16_t>(hotY));
        cursor.SetAlphaThreshold(static_cast<uint8_t>(minAlpha));
    }
}

// ----- table queries --------------------------------------------------------------------

namespace {
// An index out of range falls back to entry 0, so the getters below never read past a table and
// never return null.
inline int32_t Index(int32_t index, int32_t count) noexcept { return index >= 0 && index < count ? index : 0; }
} // namespace

// The pointers returned by these getters lead into the style's own tables: the caller must not
// delete them, and the next ReadDefinition changes what they point to.
ZuBitmap* ZuBaseStyle::GetStdIcon(int32_t index) { return &icons_[Index(index, StdIconCount)]; }
ZuBitmap* ZuBaseStyle::GetStdBitmap(int32_t index) { return &bitmaps_[Index(index, StdBitmapCount)]; }
ZuFont* ZuBaseStyle::GetStdFont(int32_t index) { return &fonts_[Index(index, StdFontCount)]; }
ZuCursor* ZuBaseStyle::GetStdCursor(int32_t index, ZuControl*, uint8_t) {
    return &cursors_[Index(index, StdCursorCount)];
}
int32_t ZuBaseStyle::GetStdSize(int32_t index) { return sizes_[Index(index, StdSizeCount)]; }
uint8_t ZuBaseStyle::GetTextShadowAlpha(int32_t controlType) {
    return contentRendering_[Index(controlType, ControlTypeCount)].textShadowAlpha;
}

// The state bits scale the colour's alpha. The first factor applies when bit 0 is clear, the other
// three when bits 1, 2 and 3 are set, and they multiply together. State 0 with a first factor of
// 0.5 turns alpha 200 into 100. Without a control the table colour is returned unchanged.
ZuColor& ZuBaseStyle::GetStateColor(ZuColor& out, int32_t index, ZuControl* control, uint8_t state) {
    index = Index(index, StdColorCount);
    out = colors_[index];
    if (!control) return out;
    float factor = 1.0f;
    if (!(state & 1)) factor = stateFactors_[0];
    if (state & 2) factor *= stateFactors_[1];
    if (state & 4) factor *= stateFactors_[2];
    if (state & 8) factor *= stateFactors_[3];
    float alpha = factor * float(out.A);
    // Written as a negated test so that NaN, which an infinite factor times alpha 0 produces, also
    // becomes 0. The cast to uint8_t below needs a value from 0 to 255.
    if (!(alpha > 0.0f)) alpha = 0.0f;
    if (alpha > 255.0f) alpha = 255.0f;
    out.A = static_cast<uint8_t>(alpha);
    // Inversion concerns the first five colours and happens when exactly one of the two flags is
    // set; with both set they cancel out. Hue and saturation stay while the brightness is
    // mirrored, so 40 becomes 215.
    if (index < 5 && control->GetFlag(ZuStyleFlag::InvertedContent) != control->GetFlag(ZuStyleFlag::InvertColors)) {
        uint8_t h, s, v;
        ZuColor::ToHSV(out, h, s, v);
        out.FromHSV(h, s, 255 - v);
    }
    return out;
}

// Walks from the control up through its parents, and the nearest one whose type has a setting of 0
// or 1 decides. A type outside the table counts as having none, and reaching the top means not
// inverted. GetStateColor reads the flag stored here, so it must be set again when the control's
// parent or type changes.
void ZuBaseStyle::PrepareControl(ZuControl* control) {
    bool inverted = false;
    for (ZuControl* c = control; c; c = c->parent) {
        int32_t type = c->controlType;
        int8_t invert = type >= 0 && type < ControlTypeCount ? contentRendering_[type].invert : -1;
        if (invert == 0) break;
        if (invert == 1) {
            inverted = true;
            break;
        }
    }
    control->SetFlag(ZuStyleFlag::InvertedContent, inverted);
}

// ----- frame geometry -------------------------------------------------------------------

void ZuBaseStyle::Borders(ZuControl* control, int32_t flag, int32_t& x, int32_t& y) {
    // A control with the window border flag gets the standard window sizes whatever its type or
    // the requested border flag.
    if (control->GetFlag(ZuControlFlag::WindowBorder)) {
        x = sizes_[ZuStdSize::WindowBorderSizeX];
        y = sizes_[ZuStdSize::WindowBorderSizeY];
        return;
    }
    x = y = 0;
    GetBorders(control->controlType, flag, x, y);
}

void ZuBaseStyle::AdjustClientTop(ZuControl* control, ZuRect& rect) {
    // The caption height replaces the top border instead of adding to it; ClientSizeToSize counts
    // the same way.
    if (control->captionType != 0)
        rect.y1 = GetCaptionHeight(control->controlType, control->captionType,
                                   control->GetFlag(ZuControlFlag::WindowBorder));
}

// Adds the border on both sides of one axis, 0 for x and anything else for y: 100 with a border of
// 4 gives 108. Caption height is not part of it. OuterToClientExtent is the exact inverse.
int32_t ZuBaseStyle::ClientToOuterExtent(ZuControl* control, int32_t axis, int32_t extent) {
    int32_t x, y;
    Borders(control, 0, x, y);
    return extent + 2 * (axis ? y : x);
}

int32_t ZuBaseStyle::OuterToClientExtent(ZuControl* control, int32_t axis, int32_t extent) {
    int32_t x, y;
    Borders(control, 0, x, y);
    return extent - 2 * (axis ? y : x);
}

void ZuBaseStyle::GetClientRects(ZuControl* control, ZuRect& client, ZuRect& content) {
    const int32_t w = control->GetEffectiveWidth(), h = control->GetEffectiveHeight();
    int32_t x, y;
    Borders(control, 0, x, y);
    // Right and bottom edges are inclusive, hence the -1: a width of 100 with a border of 4 runs
    // from 4 to 95, which is 92 pixels. HitTest compares inclusively too.
    client = ZuRect{x, y, w - x - 1, h - y - 1};
    AdjustClientTop(control, client);
    Borders(control, 1, x, y);
    content = ZuRect{x, y, w - 1 - x, h - y - 1};
    AdjustClientTop(control, content);
}

bool ZuBaseStyle::HitTest(ZuControl* control, int32_t x, int32_t y) {
    const ZuRect& r = control->visibleRect;
    return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}

bool ZuBaseStyle::IsInCaption(ZuControl* control, int32_t, int32_t y) {
    // With a caption, its height decides. Without one, the strip as high as the top content border
    // stands in for it.
    if (control->captionType != 0) return y < GetCaptionHeight(control->controlType, control->captionType, false);
    int32_t bx = 0, by = 0;
    GetBorders(control->controlType, 1, bx, by);
    return y < by;
}

void ZuBaseStyle::GetMinimalSize(ZuControl* control, int32_t& width, int32_t& height) {
    const int32_t type = control->controlType;
    // The type indexes the size tables, so an unknown one is answered with 0 by 0 before any
    // lookup.
    if (type < 0 || type >= ControlTypeCount) {
        width = height = 0;
        return;
    }
    int32_t x, y;
    Borders(control, 0, x, y);
    // Borders are taken off, so this is a client size, while GetDefaultSize returns its table
    // values with no border removed.
    width = minimalSizes_[type].width - 2 * x;
    height = minimalSizes_[type].height - 2 * y;
}

void ZuBaseStyle::GetDefaultSize(ZuControl* control, int32_t& width, int32_t& height) {
    const int32_t type = control->controlType;
    if (type < 0 || type >= ControlTypeCount) {
        width = height = 0;
        return;
    }
    // Default sizes were scaled and minimal ones were not, so a factor below 1 can put the default
    // under the minimum: 20 at 0.5 gives 10, and a minimum of 20 wins.
    width = std::max(defaultSizes_[type].width, minimalSizes_[type].width);
    height = std::max(defaultSizes_[type].height, minimalSizes_[type].height);
}

// What is left of a collapsed control is its caption or, without one, its top and bottom content
// borders. Width 0 is returned in both cases.
void ZuBaseStyle::GetCollapsedSize(ZuControl* control, int32_t& width, int32_t& height) {
    width = 0;
    if (control->captionType != 0) {
        height = GetCaptionHeight(control->controlType, control->captionType,
                                  control->GetFlag(ZuControlFlag::WindowBorder));
        return;
    }
    int32_t bx = 0, by = 0;
    GetBorders(control->controlType, 1, bx, by);
    height = 2 * by;
}

int32_t ZuBaseStyle::ScaleX(int32_t value) { return ScaleSaturated(value, resizeX_); }
int32_t ZuBaseStyle::ScaleY(int32_t value) { return ScaleSaturated(value, resizeY_); }

void ZuBaseStyle::GetOuterSize(ZuControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width,
                               int32_t& height) {
    ClientSizeToSize(control, clientWidth, clientHeight, width, height, 0);
}

void ZuBaseStyle::ClientSizeToSize(ZuControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width,
                                   int32_t& height, int32_t borderFlag) {
    int32_t x, y;
    Borders(control, borderFlag, x, y);
    width = clientWidth + 2 * x;
    // With a caption just the bottom border is added, as the caption takes the place of the top
    // one: a client height of 100, a caption of 20 and a border of 4 give 124, or 108 without the
    // caption. GetClientRects then finds rows 20 to 119 in 124, the same 100.
    if (control->captionType != 0)
        height = clientHeight +
                 GetCaptionHeight(control->controlType, control->captionType,
                                  control->GetFlag(ZuControlFlag::WindowBorder)) +
                 y;
    else height = clientHeight + 2 * y;
}
