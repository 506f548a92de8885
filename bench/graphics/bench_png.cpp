// PNG loading and saving of a 430 x 600 picture. The like-for-like references call libpng
// row by row with what ours asks of it: level 9, libpng's adaptive choice among all five
// filters (its default for 8-bit colour, which ours keeps), B, G, R, A order, the bytes
// written to memory; their file must equal ours byte for byte. libpng's simplified interface
// (its default level 6 when saving) is kept beside them. PngRatios runs ours and the
// references in interleaved rounds on the thread's CPU clock and reports the median ratios
// (ours / reference time).
#include "graphics/images/ZuBitmap.h"
#include "io/ZuMemoryStream.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Encodes and decodes one computed picture with ZuBitmap and with libpng, in memory throughout.
// Encoded produces the file that the loading benchmarks share, and Picture the pixels that the
// saving ones start from. LibpngSave and LibpngLoad hand libpng callbacks that append to a vector
// and read through a ReadCursor. PngRatios uses both helpers next to ZuBitmap in every round and
// then checks that file and pixels agree, which shows that the two sides did the same work.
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
    // Saving leaves the position behind the written bytes, so it must return to the start before
    // reading.
    s.Seek(0, ZuStream::FromStart);
    s.Read(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

// libpng ends an error with a long jump: only plain data lives in these frames.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // libpng delivers the file in pieces of varying length, so they are appended in order of
    // arrival.
    out->insert(out->end(), data, data + length);
}
// Without a flush function libpng would fall back to its own, which treats the I/O pointer as a
// stdio file.
void NoFlush(png_structp) {}

// The same encoding as ours through libpng's row interface; false on an error.
bool LibpngSave(const ZuBitmap& b, std::vector<uint8_t>& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failures, since info stays null when png could not be created. The destroy call
    // accepts a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Any later libpng error lands here with a non-zero value. It has to follow the creation of
    // both structures, and they are not reassigned afterwards, so their values are still valid for
    // the clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Swaps red and blue as the rows pass through, so the bitmap's memory is written without a
    // converted copy.
    png_set_bgr(png);
    const auto* base = reinterpret_cast<const png_byte*>(b.Pixels());
    // Rows are packed without padding at 430 * 4 = 1720 bytes. The bitmap must be W x H, because
    // its own size is not consulted.
    for (int y = 0; y < H; ++y) png_write_row(png, base + static_cast<size_t>(W) * 4 * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct ReadCursor {
    const uint8_t* data;
    size_t size, at;
};
void ReadBytes(png_structp png, png_bytep data, size_t length) {
    auto* c = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // Comparing with what is left avoids adding length to at, which could overflow. png_error does
    // not return, so at never passes size.
    if (length > c->size - c->at) png_error(png, "read error");
    std::memcpy(data, c->data + c->at, length);
    c->at += length;
}

// The same decoding as ours (8-bit colour with alpha arrives as B, G, R, A rows).
bool LibpngLoad(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    ReadCursor cursor{file.data(), file.size(), 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, ReadBytes);
    png_read_info(png, info);
    png_set_bgr(png);
    // Must follow the choice of transformations and precede the first row, so that libpng applies
    // them to the rows it returns.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels.data() + static_cast<size_t>(width) * 4 * y, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void ZuLoad(benchmark::State& state) {
    std::vector<uint8_t> file = Encoded();
    ZuBitmap b;
    for (auto _ : state) {
        ZuMemoryStream s;
        // A new stream per iteration starts at the beginning of the file again.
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
        // The output format is chosen between the two calls: the first fills in the file's own
        // format, and the second converts to the one set here. A stride of 0 means tightly packed
        // rows.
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
    // Five bytes per pixel plus 4096 is 1,294,096 bytes, against 1,032,000 of raw pixels, which
    // leaves room for poorly compressed output.
    std::vector<uint8_t> out(W * H * 5 + 4096);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = W;
        image.height = H;
        image.format = PNG_FORMAT_BGRA;
        // libpng takes the capacity in size and replaces it with the file's length, so it must be
        // set anew each time.
        png_alloc_size_t size = out.size();
        png_image_write_to_memory(&image, out.data(), &size, 0, b.Pixels(), 0, nullptr);
        benchmark::DoNotOptimize(size);
    }
}

void LibpngRowsLoad(benchmark::State& state) {
    std::vector<uint8_t> file = Encoded();
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        if (!LibpngLoad(file, pixels)) state.SkipWithError("libpng failed");
        benchmark::DoNotOptimize(pixels.data());
    }
}

void LibpngLevel9Save(benchmark::State& state) {
    ZuBitmap b = Picture();
    std::vector<uint8_t> out;
    // Reserving up front keeps vector growth out of the timing; LibpngSave clears the vector but
    // its capacity remains.
    out.reserve(W * H * 5);
    for (auto _ : state) {
        if (!LibpngSave(b, out)) state.SkipWithError("libpng failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["file_bytes"] = static_cast<double>(out.size());
    state.counters["same_as_ours"] = out == Encoded() ? 1 : 0;
}

double ThreadSeconds() {
    timespec t{};
    // Counts the processor time of this thread alone, so time spent waiting while others run does
    // not enter the ratios.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Takes a copy because it sorts. It needs at least one value; an even count averages the two in
// the middle, so 1, 2, 4, 9 gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void PngRatios(benchmark::State& state) {
    ZuBitmap picture = Picture();
    const std::vector<uint8_t> file = Encoded();
    std::vector<uint8_t> out, pixels;
    out.reserve(W * H * 5);
    ZuBitmap loaded;
    std::vector<double> save, load, saveMs, refSaveMs, loadMs, refLoadMs;
    for (auto _ : state) {
        double t0 = ThreadSeconds();
        {
            // The inner block ends the stream's life before t1 is taken, so its destruction counts
            // towards our time.
            ZuMemoryStream s;
            picture.SavePNG(s);
            benchmark::DoNotOptimize(s.GetSize());
        }
        double t1 = ThreadSeconds();
        LibpngSave(picture, out);
        double t2 = ThreadSeconds();
        {
            ZuMemoryStream s;
            s.AttachBuffer(file.data(), static_cast<int32_t>(file.size()));
            loaded.LoadPNG(s);
        }
        double t3 = ThreadSeconds();
        LibpngLoad(file, pixels);
        double t4 = ThreadSeconds();
        saveMs.push_back(1e3 * (t1 - t0));
        refSaveMs.push_back(1e3 * (t2 - t1));
        loadMs.push_back(1e3 * (t3 - t2));
        refLoadMs.push_back(1e3 * (t4 - t3));
        // The ratio is formed within a round, whose two halves run back to back, so a slow phase
        // of the machine tends to affect both. The median then discards odd rounds.
        save.push_back((t1 - t0) / (t2 - t1));
        load.push_back((t3 - t2) / (t4 - t3));
    }
    state.counters["save_ms"] = Median(saveMs);
    state.counters["libpng_save_ms"] = Median(refSaveMs);
    state.counters["load_ms"] = Median(loadMs);
    state.counters["libpng_load_ms"] = Median(refLoadMs);
    state.counters["save/libpng"] = Median(save);
    state.counters["load/libpng"] = Median(load);
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.counters["same_file"] = out == file ? 1 : 0;
    // The sizes are compared first, so memcmp runs only when the reference decoded a full picture.
    state.counters["same_pixels"] =
        pixels.size() == static_cast<size_t>(W) * H * 4 && std::memcmp(pixels.data(), loaded.Pixels(), pixels.size()) == 0 ? 1 : 0;
}

} // namespace

BENCHMARK(ZuLoad);
BENCHMARK(LibpngRowsLoad);
BENCHMARK(SimplifiedLoad);
BENCHMARK(ZuSave);
BENCHMARK(LibpngLevel9Save);
BENCHMARK(SimplifiedSave);
// A fixed odd count gives the median a true middle value, the sixteenth of 31.
BENCHMARK(PngRatios)->Iterations(31)->Unit(benchmark::kMillisecond);
