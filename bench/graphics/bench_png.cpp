// PNG loading and saving of a 430 x 600 picture against libpng's simplified interface.
#include "graphics/images/ZuBitmap.h"
#include "io/ZuMemoryStream.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <vector>

namespace {

constexpr int W = 430, H = 600;

ZuBitmap Picture() {
    ZuBitmap b(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            b.PixelAt(x, y) = ZuColor(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>((x * y) >> 6),
                                      static_cast<uint8_t>(255 - ((x + y) & 63)));
    return b;
}

std::vector<uint8_t> Encoded() {
    ZuBitmap b = Picture();
    ZuMemoryStream s;
    b.SavePNG(s);
    std::vector<uint8_t> out(static_cast<size_t>(s.GetSize()));
    s.Seek(0, ZuStream::FromStart);
    s.Read(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

void ZuLoad(benchmark::State& state) {
    std::vector<uint8_t> file = Encoded();
    ZuBitmap b;
    for (auto _ : state) {
        ZuMemoryStream s;
        s.AttachBuffer(file.data(), static_cast<int32_t>(file.size()));
        b.LoadPNG(s);
        benchmark::DoNotOptimize(b.Pixels());
    }
}

void SimplifiedLoad(benchmark::State& state) {
    std::vector<uint8_t> file = Encoded();
    std::vector<uint8_t> pixels(W * H * 4);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void ZuSave(benchmark::State& state) {
    ZuBitmap b = Picture();
    for (auto _ : state) {
        ZuMemoryStream s;
        b.SavePNG(s);
        benchmark::DoNotOptimize(s.GetSize());
    }
}

void SimplifiedSave(benchmark::State& state) {
    ZuBitmap b = Picture();
    std::vector<uint8_t> out(W * H * 5 + 4096);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = W;
        image.height = H;
        image.format = PNG_FORMAT_BGRA;
        png_alloc_size_t size = out.size();
        png_image_write_to_memory(&image, out.data(), &size, 0, b.Pixels(), 0, nullptr);
        benchmark::DoNotOptimize(size);
    }
}

} // namespace

BENCHMARK(ZuLoad);
BENCHMARK(SimplifiedLoad);
BENCHMARK(ZuSave);
BENCHMARK(SimplifiedSave);
