#pragma once
// The maker's addresses: web site, support mail, update and exchange servers. Settings of the
// build (ZU_MAKER_URL, ZU_MAKER_EMAIL, ZU_MAKER_UPDATE_HOST, ZU_MAKER_EXCHANGE_URL); the process
// keeps one copy, read and changed on the GUI thread (tests point it at their own servers).

#include "core/ZuString.h"

#include <cstdint>

struct ZuMakerAddresses {
    ZuString web;            // "https://host", the products' pages below it
    ZuString mail;           // the support's mail address
    ZuString updateHost;     // the update check's server ...
    uint16_t updatePort = 80; // ... and port
    ZuString exchange;       // the exchange server, "http://host"
    // The update check's limits (negative: the client's own, 10 s to connect, 20 s to transfer).
    int32_t connectTimeoutMs = -1;
    int32_t transferTimeoutMs = -1;

    static ZuMakerAddresses& Get();
    // Back to the build's settings.
    static void Reset();
};
