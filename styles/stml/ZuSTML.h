#pragma once

#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "graphics/ZuColor.h"
#include "io/xml/ZuAttribute.h"
#include "io/xml/ZuMLParser.h"
#include "styles/stml/ZuSTMLPool.h"

#include <cstdint>

class ZuBitmap;
class ZuDrawer;
class ZuSTML;
class ZuSTMLObject;
class ZuSTMLParagraph;
class ZuSTMLTableRow;

// What every item operation of one measuring or painting call shares; built anew by each
// document entry point.
struct ZuSTMLRenderContext {
    ZuSTML* document = nullptr;
    ZuDrawer* drawer = nullptr;
    // The standard font of runs whose font index is -1.
    int32_t defaultFont = 0;
    // The colour of runs and lines whose colour index is -1.
    ZuColor defaultColor;
};

// The second colour of the mirrored background gradients: the brightest component moved 16
// towards the middle, the others scaled with it (grey for black).
ZuColor ZuSTMLSecondColor(ZuColor c) noexcept;
// The colour with its brightness (HSV value) inverted; hue, saturation and alpha kept.
ZuColor ZuSTMLInvertBrightness(ZuColor c) noexcept;
// Red, green and blue replaced by 255 minus each.
constexpr ZuColor ZuSTMLInvertRGB(ZuColor c) noexcept {
    return ZuColor(static_cast<uint8_t>(255 - c.B), static_cast<uint8_t>(255 - c.G), static_cast<uint8_t>(255 - c.R), c.A);
}

// An item of a markup document: it lays itself out for a width, measures and paints itself.
class ZuSTMLItem : public ZuObject {
public:
    ZU_STML_POOLED
    ZuSTMLItem() noexcept = default;
    ~ZuSTMLItem() override = default;

    // A deep copy, or none.
    virtual ZuSTMLItem* Clone() const;
    // Stores the height the item takes for the width and returns it.
    virtual int32_t Layout(ZuSTMLRenderContext& ctx, int32_t width, int32_t height);
    // The height for a width, storing nothing; widest gets the widest line.
    virtual int32_t GetHeight(ZuSTMLRenderContext& ctx, int32_t width, int32_t& widest);
    virtual int32_t GetMinimalWidth(ZuSTMLRenderContext& ctx);
    virtual int32_t GetLineHeight(ZuSTMLRenderContext& ctx);
    // inverted: the item stands on an inverted background.
    virtual void Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted);
    virtual bool CanWrap() const;

    // The item's invert, fill alpha or fill colour behind its content (and the border of cells
    // and rows); answers whether the content then stands on an inverted background.
    bool PaintBackground(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted,
                         int32_t borderWidth, int32_t borderAlpha) const;

    // "invert", "fillalpha" and "fill" of the element's attributes.
    void ReadAttributes(const ZuAttributeList& attributes);
    // One of those three: applied, true.
    bool ReadItemAttribute(const ZuString& name, const ZuString& value);

    int32_t height = 0;
    uint8_t invert = 0;
    uint8_t fillAlpha = 0;
    ZuColor fill;

protected:
    ZuSTMLItem(const ZuSTMLItem&) = default;
    ZuSTMLItem& operator=(const ZuSTMLItem&) = default;
    void CopyItemFields(const ZuSTMLItem& other) noexcept;
};

// A vertical list of owned items.
class ZuSTMLContainer : public ZuSTMLItem {
public:
    ZuSTMLContainer() noexcept = default;
    ~ZuSTMLContainer() override = default;
    ZuSTMLContainer(const ZuSTMLContainer&) = delete;
    ZuSTMLContainer& operator=(const ZuSTMLContainer&) = delete;

    ZuSTMLItem* Clone() const override;
    int32_t Layout(ZuSTMLRenderContext& ctx, int32_t width, int32_t height) override;
    int32_t GetHeight(ZuSTMLRenderContext& ctx, int32_t width, int32_t& widest) override;
    int32_t GetMinimalWidth(ZuSTMLRenderContext& ctx) override;
    int32_t GetLineHeight(ZuSTMLRenderContext& ctx) override;
    void Paint(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
    bool CanWrap() const override;
    // Each child below the one before, at the height its last Layout gave it; y2 clips nothing.
    void PaintChildren(ZuSTMLRenderContext& ctx, int32_t x1, int32_t y, int32_t x2, int32_t y2, bool inverted);

    // Takes the item over (deleted on failure too); returns it.
    ZuSTMLItem* AddChild(ZuSTMLItem* item);
    int32_t GetChildCount() const noexcept { return children.Count(); }
    ZuSTMLItem* GetChild(int32_t i) const noexcept { return children[i]; }

    // Document entry points. A font index of -1 is the standard font 0; a colour with alpha 0
    // is the drawer's state colour 0.
    void PaintInRect(ZuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted,
                     int32_t fontIndex, ZuColor color);
    int32_t GetHeightForWidth(ZuDrawer& drawer, int32_t width, int32_t* widest, int32_t fontIndex);
    // The smallest width at which the content is no higher than height.
    int32_t GetWidthForHeight(ZuDrawer& drawer, int32_t height, int32_t fontIndex);
    int32_t MeasureMinimalWidth(ZuDrawer& drawer, int32_t fontIndex);
    int32_t GetMinimalHeight(ZuDrawer& drawer, int32_t fontIndex);

    ZuOwnedList<ZuSTMLItem> children;

protected:
    // The document whose image table the entry points' contexts use.
    virtual ZuSTML* Document() noexcept { return nullptr; }
    void CloneChildrenFrom(const ZuSTMLContainer& other);

private:
    ZuSTMLRenderContext MakeContext(ZuDrawer& drawer, int32_t fontIndex, ZuColor color);
    ZuSTMLRenderContext MakeMeasureContext(ZuDrawer& drawer, int32_t fontIndex);
};

// A markup document: its item tree, the images it shows and the state of a parse.
class ZuSTML : public ZuSTMLContainer, public ZuMLParser {
public:
    static constexpr int32_t ImageSlotCount = 64;
    static constexpr uint32_t FreeKey = 0xFFFFFFFFu;
    enum ImageKind : int32_t { Bitmap = 0, StdIcon = 1, StdBitmap = 2 };

    struct ImageSlot {
        uint32_t key = FreeKey;
        int32_t kind = 0;
        // kind Bitmap: the bitmap (not owned); the other kinds: the standard index.
        ZuBitmap* bitmap = nullptr;
        int32_t index = 0;
    };

    struct RecordedTag {
        ZuString name;
        ZuAttributeList attributes;
        uint8_t closing = 0;
    };
    struct TagSet {
        ZuString name;
        ZuOwnedList<RecordedTag> tags;
    };

    ZuSTML();
    // The items cloned, the image slots and the single-line default copied; no parse state.
    ZuSTML(const ZuSTML& other);
    ZuSTML& operator=(const ZuSTML&) = delete;
    ~ZuSTML() override;

    // Parses the text after Clear; items already in the document stay before the new ones.
    void SetText(const ZuString& text);
    // Resets the parse state; items, images and the single-line default stay.
    void Clear();
    void ClearTagSets() noexcept;

    // Element and text callbacks of the tokenizer; false goes on.
    virtual bool HandleTag(const ZuString& name, ZuAttributeList& attributes, bool closing);
    virtual bool HandleText(const ZuString& text);

    // The bitmap entered under key (a standard icon or bitmap through the drawer), or none.
    ZuBitmap* FindImage(uint32_t key, ZuDrawer* drawer) const;
    // False, storing nothing, when the table is full or key is the free marker.
    bool AddImage(uint32_t key, ZuBitmap* bitmap);
    bool AddImage(uint32_t key, int32_t kind, int32_t index);
    static int32_t StartSlot(uint32_t key) noexcept {
        return static_cast<int32_t>((key ^ key >> 8 ^ key >> 16 ^ key >> 24) & 63);
    }
    const ImageSlot& GetImageSlot(int32_t i) const noexcept { return imageTable[i & 63]; }

    // Replayed tags one text may cause; further replays are dropped.
    static constexpr int32_t MaxReplayedTags = 100000;
    // Tag sets replaying inside one another; deeper ones are dropped.
    static constexpr int32_t MaxReplayDepth = 64;
    // Rows (and list items) open inside one another: a deeper one refuses the text, so
    // measuring, painting and deleting never recurse without bound.
    static constexpr int32_t MaxRowDepth = 64;
    // What one text may hold, as the XML loader bounds its documents: its length in units and
    // its elements and attributes together. Help texts and labels are a few kilobytes.
    static constexpr int32_t MaxTextLength = 1 << 20;
    static constexpr int64_t MaxNodes = int64_t(1) << 17;

    // Raises "Invalid markup text. " followed by the specific text (each translated), code 256.
    [[noreturn]] static void RaiseMarkup(const char* specific);

    // A new current paragraph in the document's alignment and single-line default, its first
    // run in the current formatting; none without a current container.
    ZuSTMLParagraph* BeginParagraph();
    // Makes sure a paragraph is open and its last run, empty, carries the current formatting.
    void RefreshRun();
    // The object (taken over) as a one-space run of the current paragraph.
    void AddInlineObject(ZuSTMLObject* object);
    void PushFont(int32_t index, bool closing);
    void PushColor(int32_t index, bool closing);
    void SetAlignment(int32_t value, const ZuAttributeList& attributes, bool closing);
    void HandleRow(const ZuAttributeList& attributes, bool closing);
    void HandleCell(const ZuAttributeList& attributes, bool closing);
    void HandleListItem(const ZuAttributeList& attributes, bool closing);

    ImageSlot imageTable[ImageSlotCount];
    ZuList<int32_t> fontStack;
    ZuList<int32_t> colorStack;
    int32_t inverseDepth = 0;
    ZuSTMLContainer* currentContainer = nullptr;
    ZuSTMLParagraph* currentParagraph = nullptr;
    ZuList<ZuSTMLTableRow*> rowStack;
    uint8_t alignment = 3;
    uint8_t singleLineDefault = 0;
    ZuOwnedList<TagSet> tagSets;
    TagSet* recordingTagSet = nullptr;
    // The sets being replayed, innermost last, and the tags replayed since Clear.
    ZuList<const TagSet*> replaying;
    int32_t replayedTags = 0;
    // Elements and attributes of the text since Clear.
    int64_t nodes = 0;

protected:
    ZuSTML* Document() noexcept override { return this; }
    bool OnElement(const ZuString& name, ZuAttributeList& attributes, bool closing) override;
    bool OnText(const ZuString& text) override;

private:
    void ReplayTagSets(const ZuString& name, bool closing);
    void EndRow();
    bool StoreImage(uint32_t key, int32_t kind, ZuBitmap* bitmap, int32_t index);
};
