#pragma once
// Where the maker's services are and how much of a reply is taken: build defaults, each
// overridden by a root attribute of the global configuration when that holds one.

#include "core/ZuString.h"

#include <cstdint>

struct ZuExchangeSettings {
    // host[:port] of the preset exchange; "PresetExchangeServer".
    ZuString exchangeServer;
    // host[:port] of the note and preset submission; "SubmissionServer".
    ZuString submissionServer;
    // The support address "Mail support" opens; "SupportMail".
    ZuString supportMail;
    // The factor of the check code, shared with the submission service; "SubmissionCheckMultiplier"
    // (positive, else the default).
    int64_t checkCodeMultiplier = 0;
    // The most bytes of a reply body the exchange takes; a longer one counts as no reply.
    // "PresetExchangeMaxReplyBytes" (positive, else the default).
    int64_t maxReplyBytes = 0;

    // "http://" + exchange server + "/zuonlinepresetexchange.php"
    ZuString ExchangeURL() const;
    // submission server + "/submitnoteprog.php"
    ZuString SubmissionURL() const;

    // The values the build was given.
    static ZuExchangeSettings Defaults();
    // The defaults with what the global configuration sets; an unreadable configuration (or no
    // module yet) leaves the defaults.
    static ZuExchangeSettings Load();
};

// The check code of a submission: year × multiplier in decimal.
ZuString MakeSubmissionCheckCode(int32_t year, int64_t multiplier);
// The same for the current UTC year and the configured multiplier.
ZuString MakeSubmissionCheckCode();
