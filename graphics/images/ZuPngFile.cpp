#include "core/ZuException.h"
#include "core/system/ZuSystem.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/images/ZuImageFileErrors.h"
#include "io/ZuMemoryStream.h"
#include "io/ZuStdFileStream.h"
#include "platform/ZuPlatformFileSystem.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

// libpng reports errors by a long jump back to the setjmp of the functions below; only plain
// data lives in their frames, and the structures are freed by the guards of the callers.
// C++ exceptions (allocation in SetSize) leave from our own frames only, never from a libpng
// callback: the stream callbacks turn them into png_error.

namespace {

// The largest width or height read, as for TGA files: a hostile header must not make us
// allocate and clear many gigabytes before its data runs out.
constexpr png_uint_32 MaxPngSide = 0x7FFF;

enum PngResult { PngOk, PngFailed, PngBadPalette };

void PngSilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngSilentWarning(png_structp, png_const_charp) {}

struct ReadGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadGuard() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

struct WriteGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteGuard() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

// Deflate's largest ratio: a 258-byte match in two bits.
constexpr uint64_t MaxDeflateRatio = 1032;

PngResult DecodePng(png_structp png, png_infop info, ZuBitmap& bitmap, int64_t bytesLeft) {
    if (setjmp(png_jmpbuf(png))) return PngFailed;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    // The filtered rows (a filter byte each) inflate from at least 1/1032 of their size: a
    // stream that cannot hold that much fails before the bitmap is allocated.
    const uint64_t filtered = (uint64_t{png_get_rowbytes(png, info)} + 1) * height;
    if (bytesLeft >= 0 && filtered / MaxDeflateRatio > static_cast<uint64_t>(bytesLeft)) return PngFailed;

    // Every form arrives as one byte per pixel (grey, palette) or B, G, R, A.
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (type == PNG_COLOR_TYPE_PALETTE && depth < 8) png_set_packing(png);
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (type != PNG_COLOR_TYPE_GRAY && type != PNG_COLOR_TYPE_PALETTE) png_set_bgr(png);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    bool indexed = type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_PALETTE;
    size_t rowBytes = static_cast<size_t>(width) * (indexed ? 1 : 4);
    if (png_get_rowbytes(png, info) != rowBytes) return PngFailed;

    ZuColor palette[256];
    if (type == PNG_COLOR_TYPE_GRAY) {
        for (int i = 0; i < 256; ++i) {
            auto g = static_cast<uint8_t>(i);
            palette[i] = ZuColor(g, g, g, 255);
        }
    } else if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) != 0) {
            if (count > 256) return PngBadPalette;
            for (int i = 0; i < count; ++i) palette[i] = ZuColor(entries[i].blue, entries[i].green, entries[i].red, 255);
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) != 0 && alphas)
            for (int i = 0; i < alphaCount && i < 256; ++i) palette[i].A = alphas[i];
    }

    auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    auto* base = static_cast<png_bytep>(nullptr);
    if (indexed) {
        bitmap.SetSizeIndexed(w, h, palette);
        base = bitmap.Indices();
    } else {
        bitmap.SetSize(w, h, true);
        base = reinterpret_cast<png_bytep>(bitmap.Pixels());
        // Interlaced passes combine into what the rows already hold.
        if (passes > 1) std::memset(base, 0, rowBytes * height);
    }
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, base + rowBytes * y, nullptr);
    png_read_end(png, nullptr);
    return PngOk;
}

bool EncodePng(png_structp png, png_infop info, const ZuBitmap& bitmap) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_compression_level(png, 9);
    auto width = static_cast<png_uint_32>(bitmap.GetWidth()), height = static_cast<png_uint_32>(bitmap.GetHeight());
    bool indexed = bitmap.IsIndexed();
    png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const png_byte* base = nullptr;
    size_t rowBytes = 0;
    png_color entries[256];
    png_byte alphas[256];
    if (indexed) {
        const ZuColor* palette = bitmap.Palette();
        bool translucent = false;
        for (int i = 0; i < 256; ++i) {
            entries[i].red = palette[i].R;
            entries[i].green = palette[i].G;
            entries[i].blue = palette[i].B;
            alphas[i] = palette[i].A;
            translucent = translucent || alphas[i] != 255;
        }
        png_set_PLTE(png, info, entries, 256);
        if (translucent) png_set_tRNS(png, info, alphas, 256, nullptr);
        base = bitmap.Indices();
        rowBytes = width;
    } else {
        base = reinterpret_cast<const png_byte*>(bitmap.Pixels());
        rowBytes = static_cast<size_t>(width) * 4;
    }
    png_write_info(png, info);
    if (!indexed) png_set_bgr(png);
    for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, base + rowBytes * y);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

void ZuBitmap::LoadPNG(ZuStream& stream) {
    Free();
    ReadGuard g;
    g.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngSilentError, PngSilentWarning);
    if (!g.png) ZuRaise(ZuException::Failure, "Could not initialize libpng.");
    g.info = png_create_info_struct(g.png);
    if (!g.info) ZuRaise(ZuException::Failure, "Could not initialize libpng info structure.");
    png_set_user_limits(g.png, MaxPngSide, MaxPngSide);
    png_set_read_fn(g.png, &stream, PngRead);
    switch (DecodePng(g.png, g.info, *this, ZuImageFile::BytesLeft(stream))) {
    case PngOk: break;
    case PngFailed: ZuRaise(ZuException::Failure, "Error loading a PNG file.");
    case PngBadPalette: ZuRaise(ZuException::Failure, "Error loading PNG palette.");
    }
    ResetClip();
}

void ZuBitmap::SavePNG(ZuStream& stream) {
    if (width_ < 1 || height_ < 1) ZuRaise(ZuException::Failure, "Empty image cannot be saved to PNG.");
    WriteGuard g;
    g.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngSilentError, PngSilentWarning);
    if (!g.png) ZuRaise(ZuException::Failure, "Could not initialize libpng.");
    g.info = png_create_info_struct(g.png);
    if (!g.info) ZuRaise(ZuException::Failure, "Could not initialize libpng info structure.");
    png_set_write_fn(g.png, &stream, PngWrite, PngFlush);
    if (!EncodePng(g.png, g.info, *this)) ZuRaise(ZuException::Failure, "Error loading a PNG file.");
}

void ZuBitmap::LoadPNGFile(const ZuString& path) {
    ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
    LoadPNG(file);
}

void ZuBitmap::SavePNGFile(const ZuString& path) {
    ZuMemoryStream memory;
    SavePNG(memory);
    memory.Seek(0, ZuStream::FromStart);
    std::string data(static_cast<size_t>(memory.GetSize()), '\0');
    if (!data.empty()) memory.Read(data.data(), static_cast<int32_t>(data.size()));
    if (!ZuPlatform::WriteFileReplacing(ZuSystem::ToPlatformPath(path).c_str(), data))
        ZuRaise(ZuException::StreamError, "Error writing to file \"{0}\". Probably disk full.", path);
}
