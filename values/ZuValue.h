#pragma once

#include "core/ZuObject.h"
#include "core/ZuOwnedObject.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"

#include <cstdint>

class ZuXMLItem;
class ZuValue;

// Where a value keeps what it edits: an external variable it never owns, or storage inside
// the value, with or without an initial value.
template <typename T>
struct ZuValueBinding {
    T value{};
    T* pointer = nullptr; // null: storage inside the value
    bool hasInitial = false;

    static ZuValueBinding External(T& variable) { return {T{}, &variable, true}; }
    static ZuValueBinding Own(T initial) { return {initial, nullptr, true}; }
    static ZuValueBinding OwnUninitialised() { return {T{}, nullptr, false}; }
    bool IsOwn() const noexcept { return pointer == nullptr; }
};

// An object that stores itself as one attribute of an XML element.
class ZuStorable : public ZuObject {
public:
    ZuStorable();
    ~ZuStorable() override;

    // The value as machine text (storage and exchange, not display).
    virtual ZuString GetText();
    virtual void SetText(const ZuString& text);
    // True when the value changed.
    virtual bool SetDefault();
    // Writes the attribute named by the attribute name; always true.
    virtual bool Store(ZuXMLItem& item);
    // Reads it back; a missing attribute means the default.
    virtual void Load(ZuXMLItem& item);

    const ZuString& GetAttributeName() const noexcept { return attributeName_; }
    void SetAttributeName(const ZuString& name) { attributeName_ = name; }
    ZuOwnedObject& Attached() noexcept { return attached_; }

private:
    ZuString attributeName_;
    ZuOwnedObject attached_;
};

// The value interface every editable quantity implements: range, steps, display text and
// its parse, a normalised position 0..1, discrete items and storage.
class ZuValue : public ZuStorable {
public:
    // Called with an empty input it returns the display text; with a non-empty input it
    // parses it and sets the value itself (its returned text is then ignored).
    using TextCallback = ZuString (*)(ZuString& output, ZuValue& value, const ZuString& input);

    // Options word of every content made from a value's text.
    enum : uint32_t { ContentOptions = 24 };

    // Reads range, default and format from a control definition; the base takes "id".
    virtual void LoadDefinition(ZuXMLItem& item);
    // The display text, through the callback when one is set.
    virtual ZuString GetValueText();
    // The type's own display text, never through the callback.
    virtual ZuString FormatValue() = 0;
    virtual ZuContent GetValueContent();
    // The display of the value position x would give; the value does not change.
    virtual ZuContent FormatNormalized(double x) = 0;
    // User text through the callback when set, else ParseValue; then Clamp.
    virtual bool SetValueText(const ZuString& text);
    virtual bool ParseValue(const ZuString& text) = 0;
    virtual void Clamp() = 0;
    virtual bool Step(int32_t steps, int32_t acceleration) = 0;
    virtual bool Increment(int32_t steps) = 0;
    virtual double GetNormalized() = 0;
    virtual bool SetNormalized(double x) = 0;
    virtual int32_t GetItemCount() = 0;
    virtual ZuContent FormatItem(int32_t index) = 0;
    virtual void* QueryObject();
    virtual bool SetItem(int32_t index) = 0;

    // Assigned directly by the value's owner; replaces both display and parse.
    TextCallback customTextCallback = nullptr;

protected:
    static ZuContent ContentOf(const ZuString& text) { return ZuContent::FromString(text, ContentOptions); }
};
