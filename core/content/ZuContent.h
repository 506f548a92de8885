#pragma once

#include "core/ZuObject.h"
#include "core/ZuString.h"

#include <atomic>
#include <cstdint>

class ZuAlphaMask;
class ZuBitmap;
class ZuContent;
class ZuDrawer;
class ZuStringFormatter;
struct ZuRect;

// What a content asks of the drawer that paints it: the style's standard images.
class ZuContentImageSource {
public:
    virtual ~ZuContentImageSource();
    virtual ZuBitmap* GetStdIcon(int32_t number) const = 0;
    virtual ZuBitmap* GetStdBitmap(int32_t number) const = 0;
};

// An object kept alive with a content: mode 0 none, 1 not owned, 2 owned. Copies of a content
// share an owned object through one counted holder, so it is deleted once, when the last
// content holding it goes.
class ZuContentAttachment {
public:
    enum Mode : int32_t { None = 0, NotOwned = 1, Owned = 2 };

    ZuContentAttachment() noexcept = default;
    ZuContentAttachment(const ZuContentAttachment& other) noexcept;
    ZuContentAttachment& operator=(const ZuContentAttachment&) = delete;
    ~ZuContentAttachment() { Drop(); }

    // Drops what is held, then holds object; with mode Owned the attachment deletes it.
    void Set(int32_t mode, ZuObject* object);
    // Drops the object (deleting an owned one held by no other content) and leaves mode.
    void Reset(int32_t mode) noexcept;

    int32_t GetMode() const noexcept { return mode_; }
    ZuObject* Get() const noexcept { return object_; }
    // How many contents hold the owned object (0 when not owned).
    int32_t Holders() const noexcept { return holder_ ? holder_->count.load(std::memory_order_relaxed) : 0; }

private:
    struct Holder {
        std::atomic<int32_t> count{1};
    };
    void Drop() noexcept;

    int32_t mode_ = None;
    ZuObject* object_ = nullptr;
    Holder* holder_ = nullptr;
};

// An object that measures and paints a content itself. The sizes it gives exclude the
// content's borders, which the content adds.
class ZuContentObject {
public:
    virtual ~ZuContentObject() = default;
    // A new copy, for the copy of a content that owns this one.
    virtual ZuContentObject* Clone() const = 0;
    virtual void Paint(const ZuContent& content, ZuDrawer& drawer, const ZuRect& rect) = 0;
    virtual void MeasureSize(const ZuContent& content, ZuDrawer& drawer, int32_t& width, int32_t& height) = 0;
    virtual bool CanWrap(const ZuContent& content) = 0;
    virtual int32_t WidthForHeight(const ZuContent& content, ZuDrawer& drawer, int32_t height) = 0;
    virtual int32_t HeightForWidth(const ZuContent& content, ZuDrawer& drawer, int32_t width,
                                   int32_t* usedWidth) = 0;
    virtual int32_t MinimalWidth(const ZuContent& content, ZuDrawer& drawer) = 0;
    virtual int32_t NaturalHeight(const ZuContent& content, ZuDrawer& drawer) = 0;
};

// What a control shows: a text with its options and optional text callback, an image by
// kind, a markup document. Held by ZuContent handles.
class ZuContentData {
public:
    enum Flags : uint32_t {
        HasText = 1,
        HasImage = 2,
        HasMarkup = 4,
        HasCustom = 8,
        OwnsImage = 16,
        HasBorders = 32,
        OwnsCustom = 64,
    };
    enum Arrangement : int32_t { ImageRight = 0, ImageLeft = 1, ImageBelow = 2, ImageAbove = 3 };
    enum ImageKind : int32_t {
        // A bitmap, owned when OwnsImage is set.
        BorrowedBitmap = 0,
        // A coverage mask drawn in the mask colour; never owned.
        AlphaMask = 1,
        StdIcon = 2,
        StdBitmap = 3,
        BitmapFunction = 4,
    };
    using TextCallback = ZuString (*)(const ZuContent& content);
    using ImageFunction = ZuBitmap* (*)(const ZuContent& content);
    using ImageDeleter = void (*)(ZuBitmap* bitmap);
    // A copy of a markup document, for the copy of its content.
    using MarkupCloner = ZuObject* (*)(const ZuObject& document);

    ZuContentData();
    // A private copy of a shared record: text (shared), options, image, colours, font,
    // arrangement, borders and alignment; ownership of an image stays with the original; a
    // markup document set with a cloner is copied (else it stays with the original); an owned
    // attachment is shared, counted, with the original.
    ZuContentData(const ZuContentData& other);
    ZuContentData& operator=(const ZuContentData&) = delete;
    virtual ~ZuContentData();

    void Reset() noexcept;
    void SetText(const ZuString& text);
    void SetTextCallback(TextCallback callback) noexcept { textCallback = callback; }
    void SetBitmap(ZuBitmap* bitmap) noexcept;
    // The record deletes the bitmap with deleter when it goes.
    void SetOwnedBitmap(ZuBitmap* bitmap, ImageDeleter deleter) noexcept;
    void SetAlphaMask(const ZuAlphaMask* mask, int32_t colorIndex) noexcept;
    void SetStdIcon(int32_t number) noexcept;
    void SetStdBitmap(int32_t number) noexcept;
    void SetImageFunction(ImageFunction function) noexcept;
    // The record deletes the document with itself; copies of the record get the cloner's copy.
    void SetSTMLDocument(ZuObject* document, MarkupCloner cloner = nullptr) noexcept;
    void SetImageKind(int32_t kind) noexcept { imageKind = kind; }
    // The content is measured and painted by object; an owned one is deleted with the record
    // and cloned into its copies. An owned object held before is deleted.
    void SetContentObject(ZuContentObject* object, bool owned) noexcept;
    // Explicit inner borders, used instead of the style's.
    void SetBorders(int32_t x, int32_t y) noexcept {
        borderX = static_cast<int16_t>(x);
        borderY = static_cast<int16_t>(y);
        flags |= HasBorders;
    }

    // True when nothing would be drawn: no image, markup or custom part, and no text
    // (the callback's text when there is one, asked through owner).
    bool IsEmpty(const ZuContent& owner) const;

    uint32_t flags = 0;
    ZuString text;
    uint32_t textOptions = 0;
    TextCallback textCallback = nullptr;
    uint32_t imageOptions = 0;
    int32_t imageKind = BorrowedBitmap;
    union {
        ZuBitmap* bitmap;
        const ZuAlphaMask* mask;
        int32_t number;
        ImageFunction function;
    } image{nullptr};
    ImageDeleter imageDeleter = nullptr;
    ZuObject* markup = nullptr;
    MarkupCloner markupCloner = nullptr;
    ZuContentObject* customObject = nullptr;
    uint8_t textAlpha = 255;
    int32_t textColorIndex = 0;
    uint32_t textColor = 0xFF000000u; // alpha in the top byte; used when the index is -1
    int32_t fontIndex = -1;
    uint8_t imageAlpha = 255;
    int32_t maskColorIndex = 1;
    int32_t arrangement = ImageLeft;
    int32_t textImageSpacing = 0;
    int16_t borderX = 0, borderY = 0;
    uint8_t alignment = 5; // left, top: the content fills its rectangle
    ZuContentAttachment attachment;

private:
    void DropImage() noexcept;
    void DropContentObject() noexcept;
};

// The shared block behind content handles: a reference count and one record.
struct ZuContentRef {
    std::atomic<int32_t> references{1};
    ZuContentData content;
};

// Copy-on-write handle to a shared, reference-counted content record; null for none.
class ZuContent {
public:
    ZuContent() noexcept = default;
    ZuContent(const ZuContent& other) noexcept;
    ZuContent(ZuContent&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    ZuContent& operator=(const ZuContent& other) noexcept {
        Assign(other);
        return *this;
    }
    ZuContent& operator=(ZuContent&& other) noexcept;
    ~ZuContent() { Release(); }

    static ZuContent FromString(const ZuString& text, uint32_t textOptions);
    static ZuContent FromFormatter(const ZuStringFormatter& formatter, uint32_t textOptions);
    static ZuContent FromText(const char* text, uint32_t textOptions);
    static ZuContent FromBitmap(ZuBitmap* bitmap, uint32_t imageOptions);
    static ZuContent FromStdIcon(int32_t number, uint8_t option);
    static ZuContent FromAlphaMask(const ZuAlphaMask* mask, int32_t colorIndex, uint8_t fitFlags);
    static ZuContent FromStdBitmap(int32_t number, uint8_t fitFlags);
    // Text (null: empty) with an image placed by arrangement (ZuContentData::Arrangement): a
    // bitmap the content does not own, a standard icon or a standard bitmap.
    static ZuContent FromTextAndBitmap(const char* text, ZuBitmap* bitmap, int32_t arrangement);
    static ZuContent FromTextAndStdIcon(const char* text, int32_t number, int32_t arrangement);
    static ZuContent FromTextAndStdBitmap(const char* text, int32_t number, int32_t arrangement);

    void Release() noexcept;
    // Shares other's block; assigning a handle to itself keeps the content.
    void Assign(const ZuContent& other) noexcept;
    // Makes the block this handle's own (copying a shared one) and returns its record;
    // a null handle gets a new empty block.
    ZuContentData& MakePrivate();

    // The text callback's text when there is one, else the stored text.
    ZuString GetText() const;
    // Null for an alpha mask, which GetAlphaMask answers.
    ZuBitmap* GetBitmap(const ZuContentImageSource& drawer) const;
    const ZuAlphaMask* GetAlphaMask() const noexcept;
    bool IsEmpty() const;

    bool IsNull() const noexcept { return block_ == nullptr; }
    const ZuContentData* Data() const noexcept { return block_ ? &block_->content : nullptr; }
    int32_t References() const noexcept {
        return block_ ? block_->references.load(std::memory_order_relaxed) : 0;
    }

private:
    ZuContentRef* block_ = nullptr;
};
