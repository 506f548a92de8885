#include "core/content/ZuContent.h"

#include "core/ZuStringFormatter.h"

ZuContentImageSource::~ZuContentImageSource() = default;

ZuContentAttachment::ZuContentAttachment(const ZuContentAttachment& other) noexcept
    : mode_(other.mode_), object_(other.object_), holder_(other.holder_) {
    if (holder_) holder_->count.fetch_add(1, std::memory_order_relaxed);
}

void ZuContentAttachment::Set(int32_t mode, ZuObject* object) {
    Holder* holder = nullptr;
    if (mode == Owned && object) {
        try {
            holder = new Holder;
        } catch (...) {
            delete object; // the attachment was handed the object to own
            throw;
        }
    }
    Drop();
    mode_ = mode;
    object_ = object;
    holder_ = holder;
}

void ZuContentAttachment::Reset(int32_t mode) noexcept {
    Drop();
    mode_ = mode;
}

void ZuContentAttachment::Drop() noexcept {
    Holder* holder = holder_;
    ZuObject* object = object_;
    holder_ = nullptr;
    object_ = nullptr;
    mode_ = None;
    if (holder && holder->count.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
        delete object;
        delete holder;
    }
}

ZuContentData::ZuContentData() {
    Reset();
    attachment.Reset(ZuContentAttachment::None);
}

ZuContentData::ZuContentData(const ZuContentData& other)
    : flags(other.flags & (HasText | HasImage)),
      text(other.text),
      textOptions(other.textOptions),
      textCallback(other.textCallback),
      imageOptions(other.imageOptions),
      imageKind(other.imageKind),
      image(other.image),
      textAlpha(other.textAlpha),
      textColorIndex(other.textColorIndex),
      textColor(other.textColor),
      fontIndex(other.fontIndex),
      imageAlpha(other.imageAlpha),
      maskColorIndex(other.maskColorIndex),
      arrangement(other.arrangement),
      textImageSpacing(other.textImageSpacing),
      borderX(other.borderX),
      borderY(other.borderY),
      alignment(other.alignment),
      attachment(other.attachment) {
    // Without OwnsImage the copy borrows an image the original owns.
    flags |= other.flags & HasBorders;
    if (other.markup && other.markupCloner) {
        markup = other.markupCloner(*other.markup);
        markupCloner = other.markupCloner;
        if (markup) flags |= HasMarkup;
    }
    if (other.customObject && (other.flags & HasCustom)) {
        const bool owned = (other.flags & OwnsCustom) != 0;
        customObject = owned ? other.customObject->Clone() : other.customObject;
        if (customObject) flags |= HasCustom | (owned ? OwnsCustom : 0u);
    }
}

ZuContentData::~ZuContentData() {
    DropContentObject();
    DropImage();
    delete markup;
    markup = nullptr;
}

void ZuContentData::Reset() noexcept {
    DropContentObject();
    DropImage();
    delete markup;
    markup = nullptr;
    markupCloner = nullptr;
    attachment.Reset(ZuContentAttachment::NotOwned);
    flags = 0;
    text.AssignLiteral("");
    textOptions = 0;
    textCallback = nullptr;
    imageOptions = 0;
    imageKind = BorrowedBitmap;
    image.bitmap = nullptr;
    textAlpha = 255;
    textColorIndex = 0;
    fontIndex = -1;
    imageAlpha = 255;
    maskColorIndex = 1;
    arrangement = ImageLeft;
    textImageSpacing = 0;
}

void ZuContentData::SetContentObject(ZuContentObject* object, bool owned) noexcept {
    if (object != customObject) DropContentObject();
    customObject = object;
    flags &= ~static_cast<uint32_t>(HasCustom | OwnsCustom);
    if (object) flags |= HasCustom | (owned ? OwnsCustom : 0u);
}

void ZuContentData::DropContentObject() noexcept {
    if (flags & OwnsCustom) delete customObject;
    customObject = nullptr;
    flags &= ~static_cast<uint32_t>(OwnsCustom);
}

void ZuContentData::DropImage() noexcept {
    if ((flags & OwnsImage) && imageDeleter && image.bitmap) imageDeleter(image.bitmap);
    flags &= ~OwnsImage;
    imageDeleter = nullptr;
}

void ZuContentData::SetText(const ZuString& value) {
    text = value;
    flags |= HasText;
    textCallback = nullptr;
}

void ZuContentData::SetBitmap(ZuBitmap* bitmap) noexcept {
    DropImage();
    image.bitmap = bitmap;
    imageKind = BorrowedBitmap;
    flags |= HasImage;
}

void ZuContentData::SetOwnedBitmap(ZuBitmap* bitmap, ImageDeleter deleter) noexcept {
    DropImage();
    image.bitmap = bitmap;
    imageKind = BorrowedBitmap;
    imageDeleter = deleter;
    flags |= HasImage | OwnsImage;
}

void ZuContentData::SetAlphaMask(const ZuAlphaMask* value, int32_t colorIndex) noexcept {
    DropImage();
    image.mask = value;
    imageKind = AlphaMask;
    maskColorIndex = colorIndex;
    flags |= HasImage;
}

void ZuContentData::SetStdIcon(int32_t value) noexcept {
    DropImage();
    image.number = value;
    imageKind = StdIcon;
    flags |= HasImage;
}

void ZuContentData::SetStdBitmap(int32_t value) noexcept {
    DropImage();
    image.number = value;
    imageKind = StdBitmap;
    flags |= HasImage;
}

void ZuContentData::SetImageFunction(ImageFunction value) noexcept {
    DropImage();
    image.function = value;
    imageKind = BitmapFunction;
    flags |= HasImage;
}

void ZuContentData::SetSTMLDocument(ZuObject* document, MarkupCloner cloner) noexcept {
    if (document != markup) delete markup;
    markup = document;
    markupCloner = document ? cloner : nullptr;
    if (document) flags |= HasMarkup;
    else flags &= ~HasMarkup;
}

bool ZuContentData::IsEmpty(const ZuContent& owner) const {
    if (flags & (HasImage | HasMarkup | HasCustom)) return false;
    if (!(flags & HasText)) return true;
    return owner.GetText().IsEmpty();
}

ZuContent::ZuContent(const ZuContent& other) noexcept : block_(other.block_) {
    if (block_) block_->references.fetch_add(1, std::memory_order_relaxed);
}

ZuContent& ZuContent::operator=(ZuContent&& other) noexcept {
    if (this != &other) {
        Release();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

void ZuContent::Release() noexcept {
    ZuContentRef* block = block_;
    block_ = nullptr;
    if (block && block->references.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete block;
}

void ZuContent::Assign(const ZuContent& other) noexcept {
    ZuContentRef* incoming = other.block_; // other may be this handle
    if (incoming) incoming->references.fetch_add(1, std::memory_order_relaxed);
    Release();
    block_ = incoming;
}

ZuContentData& ZuContent::MakePrivate() {
    if (!block_) {
        block_ = new ZuContentRef;
    } else if (block_->references.load(std::memory_order_acquire) > 1) {
        ZuContentRef* copy = new ZuContentRef{1, ZuContentData(block_->content)};
        Release();
        block_ = copy;
    }
    return block_->content;
}

ZuContent ZuContent::FromString(const ZuString& text, uint32_t textOptions) {
    ZuContent c; // released by its destructor when a step throws
    ZuContentData& d = c.MakePrivate();
    d.SetText(text);
    c.MakePrivate().textOptions = textOptions;
    return c;
}

ZuContent ZuContent::FromFormatter(const ZuStringFormatter& formatter, uint32_t textOptions) {
    return FromString(formatter.GetText(), textOptions);
}

ZuContent ZuContent::FromText(const char* text, uint32_t textOptions) {
    return FromString(ZuString(text ? text : ""), textOptions);
}

ZuContent ZuContent::FromBitmap(ZuBitmap* bitmap, uint32_t imageOptions) {
    ZuContent c;
    c.MakePrivate().SetBitmap(bitmap);
    c.MakePrivate().imageOptions = imageOptions;
    return c;
}

ZuContent ZuContent::FromStdIcon(int32_t number, uint8_t option) {
    ZuContent c;
    ZuContentData& d = c.MakePrivate();
    d.SetStdIcon(number);
    ZuContentData& p = c.MakePrivate();
    p.imageOptions = (p.imageOptions & ~0xFFu) | option;
    return c;
}

ZuContent ZuContent::FromAlphaMask(const ZuAlphaMask* mask, int32_t colorIndex, uint8_t fitFlags) {
    ZuContent c;
    ZuContentData& d = c.MakePrivate();
    d.SetAlphaMask(mask, colorIndex);
    d.imageOptions = (d.imageOptions & ~0xFFu) | fitFlags;
    return c;
}

ZuContent ZuContent::FromStdBitmap(int32_t number, uint8_t fitFlags) {
    ZuContent c;
    ZuContentData& d = c.MakePrivate();
    d.SetStdBitmap(number);
    d.imageOptions = (d.imageOptions & ~0xFFu) | fitFlags;
    return c;
}

namespace {

// A text content with an image beside it, arranged as asked.
template <class SetImage>
ZuContent TextWith(const char* text, int32_t arrangement, SetImage setImage) {
    ZuContent c = ZuContent::FromText(text, 0);
    ZuContentData& d = c.MakePrivate();
    setImage(d);
    d.arrangement = arrangement;
    return c;
}

} // namespace

ZuContent ZuContent::FromTextAndBitmap(const char* text, ZuBitmap* bitmap, int32_t arrangement) {
    return TextWith(text, arrangement, [&](ZuContentData& d) { d.SetBitmap(bitmap); });
}

ZuContent ZuContent::FromTextAndStdIcon(const char* text, int32_t number, int32_t arrangement) {
    return TextWith(text, arrangement, [&](ZuContentData& d) { d.SetStdIcon(number); });
}

ZuContent ZuContent::FromTextAndStdBitmap(const char* text, int32_t number, int32_t arrangement) {
    return TextWith(text, arrangement, [&](ZuContentData& d) { d.SetStdBitmap(number); });
}

ZuString ZuContent::GetText() const {
    if (!block_) return ZuString();
    const ZuContentData& d = block_->content;
    if (d.textCallback) return d.textCallback(*this);
    return d.text;
}

ZuBitmap* ZuContent::GetBitmap(const ZuContentImageSource& drawer) const {
    if (!block_) return nullptr;
    const ZuContentData& d = block_->content;
    switch (d.imageKind) {
    case ZuContentData::BorrowedBitmap: return d.image.bitmap;
    case ZuContentData::StdIcon: return drawer.GetStdIcon(d.image.number);
    case ZuContentData::StdBitmap: return drawer.GetStdBitmap(d.image.number);
    case ZuContentData::BitmapFunction: return d.image.function ? d.image.function(*this) : nullptr;
    default: return nullptr;
    }
}

const ZuAlphaMask* ZuContent::GetAlphaMask() const noexcept {
    if (!block_ || block_->content.imageKind != ZuContentData::AlphaMask) return nullptr;
    return block_->content.image.mask;
}

bool ZuContent::IsEmpty() const { return !block_ || block_->content.IsEmpty(*this); }
