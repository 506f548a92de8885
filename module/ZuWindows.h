#pragma once

// The process's GUI object. Its class belongs to the GUI toolkit, which hands in with the
// object the function that deletes it (stopping the GUI's threads first); the module that
// created the object deletes it through that function.
class ZuWindows;

namespace ZuWindowsGlobal {

using Destroyer = void (*)(ZuWindows* windows);

ZuWindows* Get() noexcept;
// A destroyer of null keeps the one set before.
void Set(ZuWindows* windows, Destroyer destroyer = nullptr) noexcept;
// Deletes the object through its destroyer (when there is one) and clears the pointer.
void Destroy() noexcept;

} // namespace ZuWindowsGlobal
