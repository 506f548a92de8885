#pragma once

#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"
#include "graphics/images/ZuAlphaMask.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct FT_FaceRec_;
struct FT_SizeRec_;

// A font file and what its face says of itself: the face name (the family, plus the style
// name unless that is regular, italic or bold) and the style bits.
class ZuFontDescriptor : public ZuObject {
public:
    enum Style : uint8_t { Italic = 1, Bold = 2 };

    ZuFontDescriptor() = default;
    ~ZuFontDescriptor() override = default;

    virtual void SetFromFace(FT_FaceRec_* face);

    const ZuString& GetPath() const noexcept { return path_; }
    void SetPath(const ZuString& path) { path_ = path; }
    const ZuString& GetFaceName() const noexcept { return faceName_; }
    uint8_t GetStyle() const noexcept { return style_; }
    bool IsBold() const noexcept { return (style_ & Bold) != 0; }
    bool IsItalic() const noexcept { return (style_ & Italic) != 0; }

protected:
    ZuString path_;
    ZuString faceName_;
    uint8_t style_ = 0;
};

// One rendered character: advances in whole pixels, the mask's place from the pen and the
// line's top, and the coverage (none for a glyph without pixels).
struct ZuGlyph {
    bool valid = false;
    int32_t advanceX = 0, advanceY = 0;
    int32_t left = 0, top = 0;
    std::unique_ptr<ZuAlphaMask> mask;
    // The mask's values once more, row after row coverageStride bytes apart (the width rounded
    // up to a multiple of 4, padded with 0), and each row's first and last column of non-zero
    // coverage (first > last: none), for the text raster.
    std::vector<uint8_t> coverage;
    int32_t coverageStride = 0;
    std::vector<std::pair<int32_t, int32_t>> rows;
};

// A face sized in pixels, optionally made bold or italic by a transform, with its glyphs
// cached by character code in 64 buckets of sorted entries.
class ZuFont : public ZuFontDescriptor {
public:
    struct Entry {
        uint16_t code;
        ZuGlyph* glyph;
    };
    static constexpr int32_t BucketCount = 64;

    ZuFont() = default;
    ~ZuFont() override;
    ZuFont(const ZuFont&) = delete;
    ZuFont& operator=(const ZuFont&) = delete;

    virtual void ClearGlyphCache() noexcept;
    // Empties the cache and closes the face; the font can be loaded again.
    virtual void Release() noexcept;
    void Close() noexcept { Release(); }
    // The system font of the name and style (see FindFontFile), with the missing styles made up.
    virtual void LoadByName(const ZuString& name, bool bold, bool italic, bool acceptOtherStyle);
    virtual void LoadFromFile(const ZuFontDescriptor& descriptor);
    // The block is not copied: it must outlive the font.
    virtual void LoadFromMemory(const void* data, int32_t size);
    // Gives the face the styles it lacks: italic by a shear of 0.25, bold by a widening to 1.25.
    virtual void SynthesizeStyle(bool bold, bool italic);
    // What the loaders call: the face gets the wanted styles it lacks.
    void SetSyntheticStyle(bool bold, bool italic) { SynthesizeStyle(bold, italic); }
    // Non-negative values: the em in 1/64 pixel steps (width 0 = the height); negative values
    // ask for whole-pixel sizes.
    virtual void SetPixelSize(double height, double width);
    virtual void RenderGlyph(uint16_t code, ZuGlyph& glyph);
    // Never null; rendered on first use.
    ZuGlyph* GetGlyph(uint16_t code);
    // Bisection in one bucket between first and last (inclusive); -1 when absent.
    static int32_t FindInBucket(int32_t first, int32_t last, const std::vector<Entry>& bucket, uint16_t code) noexcept;

    int32_t GetTextWidth(const ZuString& text);
    int32_t CountFittingChars(const ZuString& text, int32_t maxWidth, int32_t* usedWidth = nullptr);
    int32_t CountFittingWords(const ZuString& text, int32_t maxWidth, int32_t* usedWidth = nullptr);

    bool IsOpen() const noexcept { return face_ != nullptr; }
    // Fonts of the same file or block share one face, each with its own size and transform;
    // the face holds the size and transform of the font that used it last.
    FT_FaceRec_* GetFace() const noexcept { return face_; }
    int32_t GetAscender() const noexcept { return ascender_; }
    int32_t GetDescender() const noexcept { return descender_; }
    int32_t GetPixelHeight() const noexcept { return pixelHeight_; }
    double GetRequestedHeight() const noexcept { return requestedHeight_; }
    double GetRequestedWidth() const noexcept { return requestedWidth_; }
    int32_t GetCachedGlyphCount() const noexcept { return cachedGlyphs_; }
    int32_t GetCharacterSpacing() const noexcept { return spacing_; }
    void SetCharacterSpacing(int32_t spacing) noexcept { spacing_ = spacing; }
    const std::vector<Entry>& Bucket(int32_t index) const noexcept { return buckets_[index]; }

    // The process's table of system fonts, scanned once on first use.
    static void ReScanSystemFonts();
    static const ZuFontDescriptor& FindFontFile(const ZuString& name, bool bold, bool italic, bool acceptOtherStyle);
    // The folders the scan walks: share/fonts below /usr, /usr/local and $XDG_DATA_HOME
    // (default ~/.local/share).
    static ZuStringList GetFontRoots();
    // Replaces the scanned folders and forgets the table (the tests scan folders of their own).
    static void SetFontRoots(const ZuStringList& roots);

    struct SharedFace;

private:
    void Open(const void* data, int32_t size, const ZuString* path);
    // Puts this font's size and transform on the shared face; the caller holds its lock.
    void Activate() noexcept;

    std::shared_ptr<SharedFace> shared_;
    FT_FaceRec_* face_ = nullptr;
    FT_SizeRec_* size_ = nullptr;
    long transformXX_ = 0x10000, transformXY_ = 0;
    double requestedHeight_ = 0.0, requestedWidth_ = 0.0;
    std::vector<Entry> buckets_[BucketCount];
    int32_t cachedGlyphs_ = 0;
    int32_t ascender_ = 0, descender_ = 0, pixelHeight_ = 0;
    int32_t spacing_ = 0;
};
