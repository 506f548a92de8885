#pragma once
// The maker's update check: a form POST of "cmd" = "check" and the product to
// "/updatecheck.php" on the update server; the reply's first line "OK" and its second the
// newest version. Every outcome ends in one of three boxes; nothing is thrown to the caller.

#include "core/ZuString.h"

#include <cstdint>

class ZuControl;

// The version every product of this build reports.
extern const char* const ZuMakerVersion;

struct ZuUpdateOutcome {
    enum Kind : int32_t { NoUpdate = 0, NewVersion = 1, NoConnection = 2 };
    Kind kind = NoConnection;
    ZuString version;
};

// The reply body read as lines (LF or CR LF): a first line other than "OK" (ASCII case
// ignored) or a second equal to ours (likewise) is no update; a missing line is a failed
// exchange.
ZuUpdateOutcome ZuInterpretUpdateReply(const char* body, int32_t length, const ZuString& ourVersion);
// The request itself against ZuMakerAddresses' update server, within its limits. A status
// outside 200 to 299 counts as a failed exchange, as an answer of the server's error page
// would otherwise read as "no update".
ZuUpdateOutcome ZuRequestUpdateCheck(const ZuString& product);
// The download page's address: "/updatecheck.php?cmd=redirect&product=" and the
// percent-encoded product on the update server.
ZuString ZuUpdateRedirectAddress(const ZuString& product);
// The whole check with its boxes over owner; Yes to the question opens the download page.
void ZuRunUpdateCheck(const ZuString& product, ZuControl* owner);
// The box texts (tests compare against them).
ZuString ZuUpdateMessage(const ZuUpdateOutcome& outcome);
