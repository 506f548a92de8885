// Arbitrary bytes as a large resource library: the load, then every entry read to its end.
// Only the library's own errors may come out, and no seek may leave the bytes given.
#include "core/ZuException.h"
#include "installer/ZuLargeResourceLibrary.h"
#include "io/ZuMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The source: reads pass to the memory stream; a seek outside the bytes traps.
class Bounded : public ZuStream {
public:
    Bounded(const uint8_t* data, size_t size) { memory_.AttachBuffer(data, static_cast<int32_t>(size)); }
    int32_t Read(void* buffer, int32_t count) override { return memory_.Read(buffer, count); }
    void Seek(int64_t offset, int32_t origin) override {
        const int64_t size = memory_.GetSize();
        const int64_t base = origin == FromStart ? 0 : origin == FromCurrent ? memory_.GetPosition() : size;
        int64_t target = 0;
        if (__builtin_add_overflow(base, offset, &target) || target < 0 || target > size) __builtin_trap();
        memory_.Seek(target, FromStart);
    }
    int64_t GetPosition() override { return memory_.GetPosition(); }
    int64_t GetSize() override { return memory_.GetSize(); }
    bool IsEnd() override { return memory_.IsEnd(); }
    bool IsOpen() override { return true; }

private:
    ZuMemoryStream memory_;
};

void ReadEntry(ZuLargeResourceLibrary& library, ZuXMLItem* entry) {
    static uint8_t block[8192];
    try {
        std::unique_ptr<ZuStream> stream(library.OpenEntry(entry, false));
        int64_t total = 0;
        for (;;) {
            int32_t n = stream->Read(block, sizeof block);
            if (n < 0 || n > static_cast<int32_t>(sizeof block)) __builtin_trap();
            if (n == 0) break;
            total += n;
            if (total > stream->GetSize()) __builtin_trap();
            if (total > (16 << 20)) break;
        }
    } catch (const ZuException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20)) return 0;
    Bounded source(data, size);
    ZuLargeResourceLibrary library;
    try {
        library.Load(source);
    } catch (const ZuException&) {
        return 0;
    }
    std::vector<ZuXMLItem*> stack{&library};
    int entries = 0;
    while (!stack.empty() && entries < 64) {
        ZuXMLItem* item = stack.back();
        stack.pop_back();
        if (item->HasAttribute("filestart")) {
            ReadEntry(library, item);
            ++entries;
        }
        for (int32_t i = item->GetChildCount() - 1; i >= 0; --i) stack.push_back(item->GetChild(i));
    }
    return 0;
}
