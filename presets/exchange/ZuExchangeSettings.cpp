/*
 * Supplies the service addresses and limits that the online features work with. Build macros give
 * the defaults, and Load replaces them one at a time from root attributes, so a blank or rejected
 * attribute costs only its own setting. The check code helpers at the end multiply a year by the
 * configured factor.
 */
#include "presets/exchange/ZuExchangeSettings.h"

#include "core/ZuException.h"
#include "core/system/ZuDateTime.h"
#include "io/xml/ZuXMLItem.h"
#include "module/config/ZuConfiguration.h"

#ifndef ZU_EXCHANGE_SERVER
#define ZU_EXCHANGE_SERVER "presets.quillstone.example"
#endif
#ifndef ZU_SUBMISSION_SERVER
#define ZU_SUBMISSION_SERVER "www.quillstone.example"
#endif
#ifndef ZU_SUPPORT_EMAIL
#define ZU_SUPPORT_EMAIL "support@quillstone.example"
#endif
#ifndef ZU_CHECK_CODE_MULTIPLIER
#define ZU_CHECK_CODE_MULTIPLIER 7919
#endif
#ifndef ZU_EXCHANGE_MAX_REPLY_BYTES
#define ZU_EXCHANGE_MAX_REPLY_BYTES (16 << 20)
#endif

namespace {
// A year of five digits times this still fits 64 bits.
constexpr int64_t kMaxMultiplier = int64_t(1) << 40;

// The whole trimmed text has to be the number: ToInteger reports how many characters it used, so
// "12x" has one left over and yields the fallback. Zero, negative values and values above limit
// yield it too.
int64_t PositiveOr(const ZuXMLItem& root, const char* key, int64_t fallback, int64_t limit) {
    const ZuString text = root.GetAttributeOrEmpty(key).Trimmed();
    if (text.IsEmpty()) return fallback;
    int32_t used = 0;
    const int64_t value = text.ToInteger(10, &used);
    return used == text.Length() && value > 0 && value <= limit ? value : fallback;
}

void TextOr(const ZuXMLItem& root, const char* key, ZuString& value) {
    const ZuString text = root.GetAttributeOrEmpty(key).Trimmed();
    if (!text.IsEmpty()) value = text;
}
} // namespace

ZuString ZuExchangeSettings::ExchangeURL() const {
    return ZuString::ConcatText("http://", exchangeServer).Concat(ZuString("/zuonlinepresetexchange.php"));
}

ZuString ZuExchangeSettings::SubmissionURL() const {
    return ZuString(submissionServer).Concat(ZuString("/submitnoteprog.php"));
}

ZuExchangeSettings ZuExchangeSettings::Defaults() {
    ZuExchangeSettings settings;
    settings.exchangeServer = ZU_EXCHANGE_SERVER;
    settings.submissionServer = ZU_SUBMISSION_SERVER;
    settings.supportMail = ZU_SUPPORT_EMAIL;
    settings.checkCodeMultiplier = ZU_CHECK_CODE_MULTIPLIER;
    settings.maxReplyBytes = ZU_EXCHANGE_MAX_REPLY_BYTES;
    return settings;
}

ZuExchangeSettings ZuExchangeSettings::Load() {
    ZuExchangeSettings settings = Defaults();
    ZuXMLItem root("Configuration");
    // A failed load returns here with the defaults untouched, because no attribute has been
    // applied yet.
    try {
        ZuGlobalConfiguration::Load(root);
    } catch (const ZuException&) {
        return settings;
    }
    TextOr(root, "PresetExchangeServer", settings.exchangeServer);
    TextOr(root, "SubmissionServer", settings.submissionServer);
    TextOr(root, "SupportMail", settings.supportMail);
    settings.checkCodeMultiplier =
        PositiveOr(root, "SubmissionCheckMultiplier", settings.checkCodeMultiplier, kMaxMultiplier);
    settings.maxReplyBytes =
        PositiveOr(root, "PresetExchangeMaxReplyBytes", settings.maxReplyBytes, int64_t(1) << 40);
    return settings;
}

// The product is formed in 64 bits: year 2024 with factor 7919 gives "16028056".
ZuString MakeSubmissionCheckCode(int32_t year, int64_t multiplier) {
    return ZuString::FromInteger(static_cast<int64_t>(year) * multiplier);
}

// The settings are loaded on each call, so a changed multiplier counts from the next code on. The
// code itself changes when the UTC year does.
ZuString MakeSubmissionCheckCode() {
    return MakeSubmissionCheckCode(ZuDateTime::NowUTC().date.year, ZuExchangeSettings::Load().checkCodeMultiplier);
}
