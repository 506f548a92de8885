#include "values/creator/ZuValueCreators.h"

#include "core/ZuStringHashTable.h"
#include "io/xml/ZuXMLItem.h"
#include "values/choice/ZuEnumValues.h"
#include "values/number/ZuValueNumber.h"
#include "values/unit/ZuValueUnits.h"

#include <cmath>
#include <memory>
#include <mutex>

ZuValueCreator::~ZuValueCreator() = default;

template <typename T>
ZuValue* ZuValueCreatorT<T>::Create(ZuXMLItem& definition) const {
    std::unique_ptr<T> value(make_());
    value->LoadDefinition(definition);
    return value.release();
}

namespace {

template <typename T, typename V>
T* Number(V start, V minimum, V maximum) {
    return new T(ZuValueBinding<typename T::ValueType>::Own(start), minimum, maximum);
}

template <typename E>
ZuValueEnum<E>* Enumeration() {
    return new ZuValueEnum<E>(ZuValueBinding<int32_t>::Own(0));
}

const double Log20 = 1.3010299956639813;
const double Log20000 = 4.301029995663981;

const ZuValueCreatorT<ZuValueInt> CreateInt([] { return Number<ZuValueInt>(0, 0, 100); });
const ZuValueCreatorT<ZuValueInt64> CreateInt64([] { return Number<ZuValueInt64, long long>(0, 0, 100); });
const ZuValueCreatorT<ZuValueShort> CreateInt16([] { return Number<ZuValueShort, short>(0, 0, 100); });
const ZuValueCreatorT<ZuValueFloat> CreateFloat([] { return Number<ZuValueFloat, float>(0, 0, 100); });
const ZuValueCreatorT<ZuValueDouble> CreateDouble([] { return Number<ZuValueDouble, double>(0, 0, 100); });
const ZuValueCreatorT<ZuValueStepDouble> CreateStepDouble([] { return new ZuValueStepDouble(); });
const ZuValueCreatorT<ZuValuePercents> CreatePercents([] { return Number<ZuValuePercents, double>(0, 0, 1); });
const ZuValueCreatorT<ZuValueSignalGeneratorShape> CreateShape(
    [] { return Number<ZuValueSignalGeneratorShape, double>(5, 0, 15); });
const ZuValueCreatorT<ZuValueFrequency> CreateFrequency(
    [] { return Number<ZuValueFrequency, double>(1000, 20, 20000); });
const ZuValueCreatorT<ZuValueFrequencyLog> CreateFrequencyLog(
    [] { return Number<ZuValueFrequencyLog, double>(2, Log20, Log20000); });
const ZuValueCreatorT<ZuValueFrequencyLinear> CreateFrequencyLinear(
    [] { return Number<ZuValueFrequencyLinear, double>(1000, 20, 20000); });
const ZuValueCreatorT<ZuValueVolume> CreateVolume([] { return Number<ZuValueVolume, double>(1, 0, 1); });
const ZuValueCreatorT<ZuValuePan> CreatePan([] { return Number<ZuValuePan, double>(0, -1, 1); });
const ZuValueCreatorT<ZuValuePitch> CreatePitch([] { return Number<ZuValuePitch, double>(1, 0.25, 4); });
const ZuValueCreatorT<ZuValueTimeMS> CreateTimeMS([] { return Number<ZuValueTimeMS, double>(1, 0, 1); });
const ZuValueCreatorT<ZuValueEnum<ZuStdIcon>> CreateStdIcon(Enumeration<ZuStdIcon>);
const ZuValueCreatorT<ZuValueEnum<ZuStdBitmap>> CreateStdBitmap(Enumeration<ZuStdBitmap>);
const ZuValueCreatorT<ZuValueEnum<ZuStdCursor>> CreateStdCursor(Enumeration<ZuStdCursor>);
const ZuValueCreatorT<ZuValueEnum<ZuStdFont>> CreateStdFont(Enumeration<ZuStdFont>);
const ZuValueCreatorT<ZuValueEnum<ZuStdColor>> CreateStdColor(Enumeration<ZuStdColor>);
const ZuValueCreatorT<ZuValueEnum<ZuHorizontalObjectLayout>> CreateHorizontal(Enumeration<ZuHorizontalObjectLayout>);
const ZuValueCreatorT<ZuValueEnum<ZuVerticalObjectLayout>> CreateVertical(Enumeration<ZuVerticalObjectLayout>);
const ZuValueCreatorT<ZuValueEnum<ZuLocale::Language>> CreateLanguage(Enumeration<ZuLocale::Language>);
const ZuValueCreatorT<ZuValueEnum<ZuLocale::Country>> CreateCountry(Enumeration<ZuLocale::Country>);
const ZuValueCreatorT<ZuValueEnum<ZuThread::Priority>> CreatePriority(Enumeration<ZuThread::Priority>);
const ZuValueCreatorT<ZuValueEnum<ZuControlType>> CreateControlType(Enumeration<ZuControlType>);
const ZuValueCreatorT<ZuValueEnum<ZuCaptionType>> CreateCaptionType(Enumeration<ZuCaptionType>);
const ZuValueCreatorT<ZuValueEnum<ZuModalValue>> CreateModalValue(Enumeration<ZuModalValue>);
const ZuValueCreatorT<ZuValueEnum<ZuCheckBoxState>> CreateCheckBoxState(Enumeration<ZuCheckBoxState>);

struct Registration {
    const char* name;
    const ZuValueCreator* creator;
};

const Registration Registrations[] = {
    {"int", &CreateInt},
    {"int32", &CreateInt},
    {"int64", &CreateInt64},
    {"int16", &CreateInt16},
    {"float", &CreateFloat},
    {"double", &CreateDouble},
    {"stepdouble", &CreateStepDouble},
    {"percents", &CreatePercents},
    {"signalgeneratorshape", &CreateShape},
    {"frequency", &CreateFrequency},
    {"frequencylog", &CreateFrequencyLog},
    {"frequencylinear", &CreateFrequencyLinear},
    {"volume", &CreateVolume},
    {"panorama", &CreatePan},
    {"pitch", &CreatePitch},
    {"timems", &CreateTimeMS},
    {"stdicon", &CreateStdIcon},
    {"stdbitmap", &CreateStdBitmap},
    {"stdcursor", &CreateStdCursor},
    {"stdfont", &CreateStdFont},
    {"stdcolor", &CreateStdColor},
    {"horizontalobjectlayout", &CreateHorizontal},
    {"verticalobjectlayout", &CreateVertical},
    {"language", &CreateLanguage},
    {"country", &CreateCountry},
    {"threadpriority", &CreatePriority},
    {"controltype", &CreateControlType},
    {"captiontype", &CreateCaptionType},
    {"modalvalue", &CreateModalValue},
    {"checkboxstate", &CreateCheckBoxState},
};

struct CreatorEntry {
    ZuString key;
    const ZuValueCreator* creator;
    const ZuString& ListKey() const noexcept { return key; }
};

// Built once, never freed: creators live for the life of the process.
ZuStringHashTable<CreatorEntry, 8>& Table() {
    static auto* table = new ZuStringHashTable<CreatorEntry, 8>();
    return *table;
}

std::once_flag registered;

} // namespace

namespace ZuValueCreators {

void RegisterAll() {
    std::call_once(registered, [] {
        for (const Registration& r : Registrations) Table().Insert(CreatorEntry{ZuString(r.name), r.creator});
    });
}

const ZuValueCreator* Find(const ZuString& typeName) {
    RegisterAll();
    const CreatorEntry* entry = Table().Find(typeName);
    return entry ? entry->creator : nullptr;
}

ZuValue* CreateValue(ZuXMLItem& definition) {
    ZuString type;
    if (definition.HasAttribute(ZuString("type"))) type = definition.GetCachedAttribute();
    const ZuValueCreator* creator = Find(type);
    return creator ? creator->Create(definition) : nullptr;
}

int32_t Count() {
    RegisterAll();
    return Table().Count();
}

} // namespace ZuValueCreators
