#pragma once
// The GUI half of the envelope graph: its transform, its paint and its preset preview.

// Installs the painting of envelope graphs; every graph editor does it when it is made.
void ZuInstallEnvelopeGraphView() noexcept;
