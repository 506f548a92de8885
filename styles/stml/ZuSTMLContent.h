#pragma once

struct ZuContentMarkupService;

// The markup service of control contents; registered at start-up, and again by the call.
const ZuContentMarkupService& ZuSTMLContentService() noexcept;
void ZuRegisterSTMLContent() noexcept;
