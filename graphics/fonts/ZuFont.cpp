/*
 * Finds fonts on the system, opens them through FreeType and turns characters into cached coverage
 * masks and text measurements. A lookup by name scans the font folders on first need, then bisects
 * a table sorted by face name; the chosen path leads to a FreeType face shared by the fonts of
 * that file. Because the face is shared, a font puts its own size and transform back on it, under
 * the face's lock, before it sizes or renders. The usual order is load, then SetPixelSize, then
 * glyphs or widths; changing size or style empties the glyph cache.
 */
#include "graphics/fonts/ZuFont.h"

#include "core/ZuException.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuSystem.h"
#include "module/ZuFontLibrary.h"
#include "platform/ZuPlatformFileSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <map>
#include <mutex>
#include <string>

namespace {

// Raises instead of returning null, so callers can pass the handle straight on to FreeType.
FT_Library Library() {
    if (!ZuFontLibrary::Initialize()) ZuRaise(ZuException::Failure, "Could not initialize the font library.");
    return static_cast<FT_Library>(ZuFontLibrary::Handle());
}

// Just two texts exist: an unrecognised format has its own, and every other FreeType error,
// whatever its cause, is reported as an invalid font file.
[[noreturn]] void RaiseFontFile(FT_Error error) {
    ZuString message = ZuTranslate("Invalid file contents. ");
    message.Append(ZuTranslate(error == FT_Err_Unknown_File_Format ? "Unknown font file format." : "Invalid font file format."));
    throw ZuException(ZuString(), message, ZuException::StreamError);
}

// Paths reach FreeType as UTF-8.
std::string Utf8Path(const ZuString& path) { return ZuSystem::ToPlatformPath(path); }

// Folders the tests put in place of the system's.
ZuStringList* gRootsOverride = nullptr;

// The cast is unchecked: the table must hold nothing but ZuFontDescriptor objects, and i must lie
// within its count.
const ZuFontDescriptor& TableAt(int32_t i) {
    return *static_cast<const ZuFontDescriptor*>(ZuSystemFontList::Get().At(i));
}

} // namespace

// Family "Foo" with style "Bold" gives the name "Foo" and the Bold bit, whereas "Bold Italic"
// matches none of the three words and gives "Foo Bold Italic" with both bits. A face without a
// family name gets an empty one. FindFontFile compares against exactly this name.
void ZuFontDescriptor::SetFromFace(FT_FaceRec_* face) {
    faceName_ = ZuString::FromUTF8(face->family_name ? face->family_name : "");
    if (face->style_name) {
        ZuString style = ZuString::FromUTF8(face->style_name);
        if (style.CompareNoCase("regular") != 0 && style.CompareNoCase("italic") != 0 &&
            style.CompareNoCase("bold") != 0) {
            faceName_.Append(" ");
            faceName_.Append(style);
        }
    }
    style_ = static_cast<uint8_t>(((face->style_flags & FT_STYLE_FLAG_ITALIC) ? Italic : 0) |
                                  ((face->style_flags & FT_STYLE_FLAG_BOLD) ? Bold : 0));
}

// One FreeType face for every font of the same file (path, size and modification time) or
// block (address and size). FreeType faces are not thread-safe, so each use of the face, its
// sizes and its glyph slot holds the face's lock; faces are opened and closed under the
// table's lock, which also keeps the library's face list to one thread at a time.
struct ZuFont::SharedFace {
    FT_Face face = nullptr;
    std::mutex lock;
};

namespace {

// Guards the map below. The last owner of a face takes it in the deleter, so a face must not be
// let go by code that already holds this lock. Nor is it taken here while a face's own lock is
// held, which keeps the two from deadlocking.
std::mutex gFacesLock;
// Allocated once and not destroyed, so a font that dies during the program's exit still finds the
// map. The weak pointers let a face close with its last font.
std::map<std::string, std::weak_ptr<ZuFont::SharedFace>>& Faces() {
    static auto* faces = new std::map<std::string, std::weak_ptr<ZuFont::SharedFace>>();
    return *faces;
}

// Returns the open face for the key or opens a new one. A file saved anew has another size or time
// and so another key: new fonts read the new contents while older fonts keep the face they have.
std::shared_ptr<ZuFont::SharedFace> AcquireFace(const void* data, int32_t size, const std::string* path) {
    std::string key;
    if (path) {
        struct stat st {};
        // When stat fails, size and time count as 0 and the open below reports the error.
        if (::stat(path->c_str(), &st) != 0) st = {};
        key = "f" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
              std::to_string(st.st_mtim.tv_nsec) + ":" + *path;
    } else {
        // The leading letter keeps blocks and files apart; 100 bytes at address 4096 give
        // "m4096:100". The contents are not part of the key.
        key = "m" + std::to_string(reinterpret_cast<uintptr_t>(data)) + ":" + std::to_string(size);
    }
    std::lock_guard<std::mutex> guard(gFacesLock);
    auto& faces = Faces();
    auto found = faces.find(key);
    if (found != faces.end()) {
        // An entry can outlive its face for a moment, until the deleter gets the lock; lock() then
        // yields null and a fresh face is opened over the stale entry.
        if (auto shared = found->second.lock()) return shared;
    }
    FT_Library library = Library();
    FT_Face face = nullptr;
    FT_Error error = path ? FT_New_Face(library, path->c_str(), 0, &face)
                          : FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), size, 0, &face);
    if (error) RaiseFontFile(error);
    auto* raw = new ZuFont::SharedFace;
    raw->face = face;
    std::shared_ptr<ZuFont::SharedFace> shared(raw, [key](ZuFont::SharedFace* f) {
        std::lock_guard<std::mutex> closing(gFacesLock);
        auto& table = Faces();
        auto at = table.find(key);
        // Another thread may have reopened the same key between the last release and this lock.
        // The entry then belongs to the new face, is not expired, and has to stay.
        if (at != table.end() && at->second.expired()) table.erase(at);
        FT_Done_Face(f->face);
        delete f;
    });
    faces[key] = shared;
    return shared;
}

} // namespace

ZuFont::~ZuFont() { Release(); }

// The buckets own their glyphs through raw pointers, so every pointer obtained from GetGlyph is
// dead after this call.
void ZuFont::ClearGlyphCache() noexcept {
    for (auto& bucket : buckets_) {
        for (Entry& e : bucket) delete e.glyph;
        bucket.clear();
    }
    cachedGlyphs_ = 0;
}

void ZuFont::Release() noexcept {
    ClearGlyphCache();
    if (shared_) {
        {
            // The size sits in the shared face's own list, so it is removed under the face's lock.
            // The inner block ends before the reset below, as that may destroy the very mutex
            // being held.
            std::lock_guard<std::mutex> guard(shared_->lock);
            if (size_) FT_Done_Size(size_);
        }
        shared_.reset();
    }
    face_ = nullptr;
    size_ = nullptr;
    transformXX_ = 0x10000;
    transformXY_ = 0;
}

// Needs an open font. The matrix is 16.16 fixed point: 0x10000 is 1, the first entry widens and
// the second shears x by y. Another font may have used the face since the last call, so sizing and
// rendering both begin here.
void ZuFont::Activate() noexcept {
    FT_Activate_Size(size_);
    FT_Matrix m{transformXX_, transformXY_, 0, 0x10000};
    FT_Set_Transform(face_, &m, nullptr);
}

// Exactly one of data and path is used. The old face is given up first, so a failed load leaves
// the font closed. SetFromFace replaces the style bits with the file's own, dropping any that were
// synthesized before.
void ZuFont::Open(const void* data, int32_t size, const ZuString* path) {
    Release();
    std::string file;
    if (path) file = Utf8Path(*path);
    std::shared_ptr<SharedFace> shared = AcquireFace(data, size, path ? &file : nullptr);
    {
        // If FT_New_Size fails, the guard unlocks before the local pointer lets the face go,
        // because it was declared later.
        std::lock_guard<std::mutex> guard(shared->lock);
        FT_Size own = nullptr;
        if (FT_Error error = FT_New_Size(shared->face, &own)) RaiseFontFile(error);
        shared_ = std::move(shared);
        face_ = shared_->face;
        size_ = own;
        Activate();
        SetFromFace(face_);
    }
    if (path) path_ = *path;
    // The metrics stay 0 until SetPixelSize is called.
    ascender_ = descender_ = pixelHeight_ = 0;
}

void ZuFont::LoadFromFile(const ZuFontDescriptor& descriptor) {
    ZuString path = descriptor.GetPath();
    Open(nullptr, 0, &path);
}

void ZuFont::LoadFromMemory(const void* data, int32_t size) { Open(data, size, nullptr); }

// With acceptOtherStyle the file found may lack a wanted style, which the second step then makes
// up; on an exact match that step finds nothing to add.
void ZuFont::LoadByName(const ZuString& name, bool bold, bool italic, bool acceptOtherStyle) {
    LoadFromFile(FindFontFile(name, bold, italic, acceptOtherStyle));
    SetSyntheticStyle(bold, italic);
}

// Styles are only added: asking a bold face for a regular look leaves it bold. For a regular face
// asked for both, the matrix has xx = 0x14000 and xy = 0x4000; a bold face asked for both gets the
// shear alone.
void ZuFont::SynthesizeStyle(bool bold, bool italic) {
    ClearGlyphCache();
    FT_Matrix m{0x10000, 0, 0, 0x10000};
    if (italic && !(style_ & Italic)) {
        style_ |= Italic;
        m.xy = 0x4000;
        if (bold && !(style_ & Bold)) {
            style_ |= Bold;
            m.xx = 0x14000;
        }
    } else if (bold && !(style_ & Bold)) {
        style_ |= Bold;
        m.xx = 0x14000;
    } else {
        return;
    }
    transformXX_ = m.xx;
    transformXY_ = m.xy;
    // With no face open there is nothing to update yet; the matrix is kept until Release resets
    // it.
    if (shared_) {
        std::lock_guard<std::mutex> guard(shared_->lock);
        Activate();
    }
}

// Raises when no face is open, when FreeType refuses the size, or when the resulting line height
// is below one pixel.
void ZuFont::SetPixelSize(double height, double width) {
    ClearGlyphCache();
    if (!face_) ZuRaise(ZuException::Failure, "Unable to accept required font size.");
    std::lock_guard<std::mutex> guard(shared_->lock);
    // FreeType changes whichever size is current on the face, so without this the call could
    // resize another font.
    Activate();
    FT_Error error = 0;
    // Sizes go in as 26.6 fixed point, so 12.5 becomes 800, and a resolution of 0 makes FreeType
    // assume 72 dpi, where a point is a pixel. A height of -16 with width 0 takes the other branch
    // and asks for 16 whole pixels.
    if (height >= 0 && width >= 0)
        error = FT_Set_Char_Size(face_, static_cast<FT_F26Dot6>(width * 64), static_cast<FT_F26Dot6>(height * 64), 0, 0);
    else
        error = FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(static_cast<int64_t>(-width)),
                                   static_cast<FT_UInt>(static_cast<int64_t>(-height)));
    if (error || size_->metrics.height / 64 <= 0)
        ZuRaise(ZuException::Failure, "Unable to accept required font size.");
    // Metrics are in 1/64 pixel and the descender is negative. With 832, -192 and a height of 960
    // the results are ascender 13 and descender 3; the line height would be 15, but 13 + 3 = 16
    // wins, so the line holds both parts.
    const FT_Size_Metrics& m = size_->metrics;
    ascender_ = static_cast<int32_t>(m.ascender / 64);
    descender_ = static_cast<int32_t>(-(m.descender / 64));
    pixelHeight_ = std::max(static_cast<int32_t>(m.height / 64), ascender_ + descender_);
    requestedHeight_ = height;
    requestedWidth_ = width;
}

// On a closed font or a failed load the glyph stays empty with zero advances but still counts as
// valid, so callers need no error path. The slot belongs to the shared face and is overwritten by
// the next load, hence the lock until the last value is read.
void ZuFont::RenderGlyph(uint16_t code, ZuGlyph& glyph) {
    glyph.valid = true;
    glyph.mask.reset();
    glyph.coverage.clear();
    glyph.coverageStride = 0;
    glyph.rows.clear();
    glyph.advanceX = glyph.advanceY = glyph.left = glyph.top = 0;
    if (!face_) return;
    std::lock_guard<std::mutex> guard(shared_->lock);
    Activate();
    if (FT_Load_Char(face_, code, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0) return;
    FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& b = slot->bitmap;
    // Bitmaps in other pixel formats and empty ones, such as a space, get no mask, but their
    // advances are still filled in below.
    if (b.width > 0 && b.rows > 0 && b.pixel_mode == FT_PIXEL_MODE_GRAY) {
        auto mask = std::make_unique<ZuAlphaMask>();
        mask->SetSize(static_cast<int32_t>(b.width), static_cast<int32_t>(b.rows));
        // Rounds up to whole groups of four: width 5 gives 8, width 8 stays 8. The text raster may
        // read into this padding, so it must exist and be zero.
        const int32_t stride = (static_cast<int32_t>(b.width) + 3) & ~3;
        std::vector<uint8_t> coverage(static_cast<size_t>(stride) * b.rows);
        // Starting at {0, -1} marks a row as empty, which is how the raster knows to skip it.
        std::vector<std::pair<int32_t, int32_t>> rows(b.rows, {0, -1});
        for (unsigned y = 0; y < b.rows; ++y) {
            const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
            for (unsigned x = 0; x < b.width; ++x) {
                mask->SetValue(static_cast<int32_t>(x), static_cast<int32_t>(y), row[x]);
                coverage[static_cast<size_t>(y) * static_cast<size_t>(stride) + x] = row[x];
                if (row[x] == 0) continue;
                // True only at the row's first covered pixel: for values 0 0 7 9 0 it sets first
                // to 2, and last moves on to 3.
                if (rows[y].first > rows[y].second) rows[y].first = static_cast<int32_t>(x);
                rows[y].second = static_cast<int32_t>(x);
            }
        }
        mask->BuildSpans();
        glyph.mask = std::move(mask);
        glyph.coverage = std::move(coverage);
        glyph.coverageStride = stride;
        glyph.rows = std::move(rows);
    }
    // Advances are 26.6 fixed point, cut to whole pixels: 500 gives 7.
    glyph.advanceX = static_cast<int32_t>(slot->advance.x / 64);
    glyph.advanceY = static_cast<int32_t>(slot->advance.y / 64);
    glyph.left = slot->bitmap_left;
    // FreeType measures the bitmap's top upwards from the baseline, while this counts down from
    // the line's top: ascender 13 and bitmap_top 9 give 4. RasterText takes the ascender off again
    // to align fonts on one baseline.
    glyph.top = ascender_ - slot->bitmap_top;
}

// The bucket must be sorted by ascending code. An empty one arrives as 0 to -1 and yields -1 at
// once.
int32_t ZuFont::FindInBucket(int32_t first, int32_t last, const std::vector<Entry>& bucket, uint16_t code) noexcept {
    while (first <= last) {
        int32_t mid = first + (last - first) / 2;
        if (bucket[static_cast<size_t>(mid)].code == code) return mid;
        if (bucket[static_cast<size_t>(mid)].code > code) last = mid - 1;
        else first = mid + 1;
    }
    return -1;
}

// The low six bits choose the bucket, so 65 and 129 both land in bucket 1. Pointers stay valid as
// the bucket grows, until the cache is cleared. The cache has no lock, so a font must not be used
// by two threads at once.
ZuGlyph* ZuFont::GetGlyph(uint16_t code) {
    std::vector<Entry>& bucket = buckets_[code & 63];
    int32_t at = FindInBucket(0, static_cast<int32_t>(bucket.size()) - 1, bucket, code);
    if (at >= 0) return bucket[static_cast<size_t>(at)].glyph;
    auto glyph = std::make_unique<ZuGlyph>();
    RenderGlyph(code, *glyph);
    // Inserting at the lower bound keeps the order the bisection relies on. The glyph is released
    // from its unique_ptr only after the insert, so it isn't lost if that throws.
    auto place = std::lower_bound(bucket.begin(), bucket.end(), code, [](const Entry& e, uint16_t c) { return e.code < c; });
    bucket.insert(place, Entry{code, glyph.get()});
    ++cachedGlyphs_;
    return glyph.release();
}

// Spacing is added after the last character too: three characters of advance 7 with spacing 1
// measure 24. Control characters and line feeds are measured like any other.
int32_t ZuFont::GetTextWidth(const ZuString& text) {
    int32_t width = 0;
    for (int32_t i = 0; i < text.Length(); ++i) width += GetGlyph(static_cast<uint16_t>(text[i]))->advanceX + spacing_;
    return width;
}

// Stops before a line feed without counting it. Other control characters except tab are counted
// but add no width. With advances of 7 and no spacing, "abc" in 15 pixels gives 2 and a used width
// of 14.
int32_t ZuFont::CountFittingChars(const ZuString& text, int32_t maxWidth, int32_t* usedWidth) {
    int32_t used = 0, i = 0;
    for (; i < text.Length(); ++i) {
        char16_t c = text[i];
        if (c == u'\n') break;
        if (c < 32 && c != u'\t') continue;
        int32_t w = GetGlyph(static_cast<uint16_t>(c))->advanceX + spacing_;
        if (used + w > maxWidth) break;
        used += w;
    }
    if (usedWidth) *usedWidth = used;
    return i;
}

// With advances of 7 and no spacing, "ab cd" in 30 pixels stops at d (35), so the result falls
// back to 3 characters and width 14: the space is consumed but not measured.
int32_t ZuFont::CountFittingWords(const ZuString& text, int32_t maxWidth, int32_t* usedWidth) {
    int32_t used = 0, i = 0, breakCount = -1, breakWidth = 0;
    for (; i < text.Length(); ++i) {
        char16_t c = text[i];
        if (c <= 32) {
            // Noted before the width test, so a space that no longer fits still ends the line and
            // is consumed with it. A line feed is consumed the same way.
            breakCount = i + 1;
            breakWidth = used;
        }
        if (c == u'\n') break;
        if (c < 32 && c != u'\t') continue;
        int32_t w = GetGlyph(static_cast<uint16_t>(c))->advanceX + spacing_;
        if (used + w > maxWidth) break;
        used += w;
    }
    // Text that fits whole, or a first word too long for the line, skips this and returns the
    // plain character count, which is 0 if even the first character is too wide.
    if (i < text.Length() && breakCount >= 0) {
        if (usedWidth) *usedWidth = breakWidth;
        return breakCount;
    }
    if (usedWidth) *usedWidth = used;
    return i;
}

ZuStringList ZuFont::GetFontRoots() {
    if (gRootsOverride) return *gRootsOverride;
    ZuStringList roots;
    roots.Append("/usr/share/fonts");
    roots.Append("/usr/local/share/fonts");
    const char* data = ZuPlatform::GetEnvironment("XDG_DATA_HOME");
    std::string home;
    // A relative XDG_DATA_HOME is ignored and the home folder used instead; with neither, only the
    // two system folders remain.
    if (data && data[0] == '/') roots.Append(ZuString::FromUTF8((std::string(data) + "/fonts").c_str()));
    else if (ZuPlatform::GetHomeDirectory(home)) roots.Append(ZuString::FromUTF8((home + "/.local/share/fonts").c_str()));
    return roots;
}

void ZuFont::SetFontRoots(const ZuStringList& roots) {
    delete gRootsOverride;
    gRootsOverride = new ZuStringList(roots);
    ZuSystemFontList::Get().Clear();
    // Makes the next FindFontFile scan again, now through the new folders.
    ZuSystemFontList::Get().SetFilled(false);
}

void ZuFont::ReScanSystemFonts() {
    ZuGuardedVoid("ZuFont::ReScanSystemFonts", [] {
        ZuSystemFontList& table = ZuSystemFontList::Get();
        std::vector<ZuFontDescriptor*> found;
        try {
            FT_Library library = Library();
            ZuStringList roots = GetFontRoots();
            for (int32_t r = 0; r < roots.Count(); ++r) {
                if (!ZuFileSystem::IsDirectory(roots[r])) continue;
                ZuStringList files;
                ZuFileSystem::FindFiles(false, true, ZuString(), roots[r], true, files);
                for (int32_t i = 0; i < files.Count(); ++i) {
                    FT_Face face = nullptr;
                    // Whatever FreeType can't open is passed over. Only face 0 of a file is
                    // listed, the same index AcquireFace opens, so the path alone identifies a
                    // font.
                    if (FT_New_Face(library, Utf8Path(files[i]).c_str(), 0, &face) != 0) continue;
                    auto d = std::make_unique<ZuFontDescriptor>();
                    d->SetPath(files[i]);
                    d->SetFromFace(face);
                    FT_Done_Face(face);
                    found.push_back(d.release());
                }
            }
        } catch (...) {
            for (ZuFontDescriptor* d : found) table.Add(d);
            throw;
        }
        // The name order must use the same comparison as the bisection in FindFontFile. Within a
        // name, fewer style bits come first: regular, then italic or bold, then both.
        std::stable_sort(found.begin(), found.end(), [](const ZuFontDescriptor* a, const ZuFontDescriptor* b) {
            int32_t c = ZuString::CompareNoCase(a->GetFaceName(), b->GetFaceName());
            if (c != 0) return c < 0;
            return std::popcount(a->GetStyle()) < std::popcount(b->GetStyle());
        });
        for (ZuFontDescriptor* d : found) table.Add(d);
    });
}

const ZuFontDescriptor& ZuFont::FindFontFile(const ZuString& name, bool bold, bool italic, bool acceptOtherStyle) {
    ZuSystemFontList& table = ZuSystemFontList::Get();
    if (!table.IsFilled()) {
        // Set before the scan, so later lookups don't repeat it, even when it found nothing.
        table.SetFilled(true);
        ReScanSystemFonts();
    }
    int32_t lo = 0, hi = table.Count() - 1, match = -1;
    while (lo <= hi) {
        int32_t mid = lo + (hi - lo) / 2;
        int32_t c = ZuString::CompareNoCase(TableAt(mid).GetFaceName(), name);
        if (c == 0) {
            // The hit may fall anywhere in a run of equal names, so the loop below steps back to
            // the run's first entry before styles are compared.
            match = mid;
            break;
        }
        if (c > 0) hi = mid - 1;
        else lo = mid + 1;
    }
    if (match < 0) ZuRaise(ZuException::Failure, "Font {0} was not found in the system.", name);
    while (match > 0 && ZuString::CompareNoCase(TableAt(match - 1).GetFaceName(), name) == 0) --match;
    for (int32_t i = match; i < table.Count() && ZuString::CompareNoCase(TableAt(i).GetFaceName(), name) == 0; ++i)
        if (TableAt(i).IsBold() == bold && TableAt(i).IsItalic() == italic) return TableAt(i);
    // The first entry of the run has the fewest style bits, which leaves the most for LoadByName
    // to synthesize.
    if (acceptOtherStyle) return TableAt(match);
    ZuRaise(ZuException::Failure, "Font {0} was not found in the system with correct styles.", name);
}
