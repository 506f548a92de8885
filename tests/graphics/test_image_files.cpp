/*
 * Tests the TGA, PNG and alpha mask loaders and the PNG writer of the image classes. Most inputs
 * are built byte by byte in memory, wrapped in a stream rewound to its start, and loaded; pixels
 * are then compared with hand-worked values, or the raised message and code with the expected
 * pair. Two further tests let a Python script write sample pictures plus their RGBA decoding, and
 * the PNG writer is judged by pngcheck, by PIL and by loading its files back. The last test feeds
 * tiny files that declare huge pictures, first normally and then under an address space limit.
 */
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"

#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "tests/support/ZuExceptionTestSupport.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"
#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZuTest::Rgba;
using ZuTest::At;

using ZuTest::FromUtf8;

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits, low byte first. Higher bits are dropped, so a negative int cast to
// uint32_t keeps its 16-bit two's complement form: -3 is stored as FD FF.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so the four bytes end up in little-endian order: 20 becomes 14 00 00 00.
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Builds the 18-byte TGA header; the caller appends ID, colour map and pixels in that order. The
// first map index and both origins are fixed at 0. In the descriptor, 0x20 marks the top row as
// stored first and 0 the bottom row.
Bytes TgaHeader(int idLength, int mapType, int imageType, int mapLength, int mapBits, int width, int height,
                int depth, int descriptor) {
    Bytes b{static_cast<uint8_t>(idLength), static_cast<uint8_t>(mapType), static_cast<uint8_t>(imageType)};
    Put16(b, 0);
    Put16(b, static_cast<uint32_t>(mapLength));
    b.push_back(static_cast<uint8_t>(mapBits));
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, static_cast<uint32_t>(width));
    Put16(b, static_cast<uint32_t>(height));
    b.push_back(static_cast<uint8_t>(depth));
    b.push_back(static_cast<uint8_t>(descriptor));
    return b;
}

// A memory stream that already holds the given bytes. Writing moves the position to the end, so
// the constructor seeks back; without that a loader would find nothing to read. Empty input skips
// the write, as data() of an empty vector may be null.
struct Stream : ZuMemoryStream {
    explicit Stream(const Bytes& b) {
        if (!b.empty()) Write(b.data(), static_cast<int32_t>(b.size()));
        Seek(0, FromStart);
    }
    // Takes file contents held in a string; the iterator pair keeps zero bytes, which a C string
    // would end at.
    explicit Stream(const std::string& s) : Stream(Bytes(s.begin(), s.end())) {}
};

using ZuTest::Raised;

// These three texts are compared whole with what the loaders raise, so a reworded message in the
// reader has to be changed here too.
const std::string NoHeader = "Invalid file contents. No TGA header present.";
const std::string BadHeader = "Invalid file contents. Invalid TGA header.";
const std::string ReadError = "Could not read required data from stream.";

} // namespace

TEST(TgaFile, PixelFormsAndOrientation) {
    // 1 x 2, 24-bit, bottom-up: the first stored row is the bottom one.
    Bytes b = TgaHeader(0, 0, 2, 0, 0, 1, 2, 24, 0);
    // Two rows of one pixel, three bytes each and blue first. The bytes 4, 5, 6 come second in the
    // file and so belong to the top row.
    b.insert(b.end(), {1, 2, 3, 4, 5, 6});
    ZuBitmap bm;
    Stream s(b);
    bm.LoadTGA(s, false);
    ASSERT_EQ(bm.GetHeight(), 2);
    EXPECT_EQ(At(bm, 0, 0), ZuColor(4, 5, 6, 255));
    EXPECT_EQ(At(bm, 0, 1), ZuColor(1, 2, 3, 255));
    // The clip rectangle's right and bottom are the last pixel, not one past it: width 1 gives 0
    // and height 2 gives 1.
    EXPECT_EQ(bm.GetClipRect(), ZuRect(0, 0, 0, 1));

    // Top-down with a 200-byte ID: the ID is skipped exactly; 16-bit words.
    b = TgaHeader(200, 0, 2, 0, 0, 3, 1, 16, 0x20);
    b.insert(b.end(), 200, 0xEE);
    // A 16-bit word holds five bits per channel under one alpha bit. Channels are shifted up by
    // three without filling the low bits, so 31 becomes 248 and not 255, and the alpha bit becomes
    // 128 or 0.
    Put16(b, 0xFFFF);
    Put16(b, 0x7FFF);
    Put16(b, 0x8421); // one in each channel, alpha bit set
    Stream s2(b);
    bm.LoadTGA(s2, false);
    EXPECT_EQ(At(bm, 0, 0), ZuColor(248, 248, 248, 128));
    EXPECT_EQ(At(bm, 1, 0), ZuColor(248, 248, 248, 0));
    EXPECT_EQ(At(bm, 2, 0), ZuColor(8, 8, 8, 128));
    // Reaching the end exactly shows that 200 ID bytes and three words were consumed, no more and
    // no less.
    EXPECT_TRUE(s2.IsEnd());

    // Type 2 with depth 8 is grey; 32-bit keeps its alpha.
    b = TgaHeader(0, 0, 2, 0, 0, 2, 1, 8, 0x20);
    b.insert(b.end(), {7, 200});
    Stream s3(b);
    bm.LoadTGA(s3, false);
    EXPECT_EQ(At(bm, 1, 0), ZuColor(200, 200, 200, 255));
    b = TgaHeader(0, 0, 2, 0, 0, 1, 1, 32, 0x20);
    b.insert(b.end(), {1, 2, 3, 4});
    Stream s4(b);
    bm.LoadTGA(s4, false);
    EXPECT_EQ(At(bm, 0, 0), ZuColor(1, 2, 3, 4));

    // A zero or negative size gives an empty bitmap, nothing read after the header.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 5}}) {
        // The -3 goes into the header as 0xFFFD, so the reader must take the field as signed; read
        // unsigned it would be a width of 65533.
        Stream e(TgaHeader(0, 0, 2, 0, 0, w, h, 24, 0));
        bm.LoadTGA(e, false);
        // On the first pass bm still holds the 1 x 1 picture from the load before, so this also
        // shows that an empty file replaces old contents.
        EXPECT_TRUE(bm.IsEmpty());
    }
}

TEST(TgaFile, ColourMapsAndRuns) {
    // Two 24-bit entries of a map, 2 x 2 run-length image: a repeat packet crossing the row
    // end, then a raw packet that holds more than the image has room for.
    Bytes b = TgaHeader(0, 1, 9, 2, 24, 2, 2, 8, 0x20);
    b.insert(b.end(), {10, 20, 30, 40, 50, 60});
    // 0x82 repeats the next index 0x02 + 1 = 3 times, which fills row 0 and the first pixel of row
    // 1. 0x02 then announces three raw indices, of which only the 0 still fits; both 5s are
    // dropped.
    b.insert(b.end(), {0x82, 1, 0x02, 0, 5, 5});
    ZuBitmap bm;
    Stream s(b);
    bm.LoadTGA(s, false);
    ASSERT_TRUE(bm.IsIndexed());
    const uint8_t* ix = bm.Indices();
    EXPECT_EQ(std::vector<uint8_t>(ix, ix + 4), (std::vector<uint8_t>{1, 1, 1, 0}));
    EXPECT_EQ(bm.Palette()[1], ZuColor(40, 50, 60, 255));
    // The map has two entries, so the other 254 of the palette must be cleared to zero, alpha
    // included, rather than left with whatever was there.
    for (int i = 2; i < 256; ++i) EXPECT_EQ(bm.Palette()[i], ZuColor(0, 0, 0, 0)) << i;

    // Run-length true colour, bottom-up; a 32-bit map.
    b = TgaHeader(0, 0, 10, 0, 0, 3, 1, 24, 0);
    // 0x81 repeats the pixel 1, 2, 3 twice and 0x00 introduces one raw pixel.
    b.insert(b.end(), {0x81, 1, 2, 3, 0x00, 9, 8, 7});
    Stream s2(b);
    bm.LoadTGA(s2, false);
    // Rgba gives red first while the file and ZuColor have blue first, so 1, 2, 3 shows up as 3,
    // 2, 1 and 9, 8, 7 as 7, 8, 9 (octal 7, 10, 11). Octal 377 is the filled-in alpha of 255.
    EXPECT_EQ(Rgba(bm), std::string("\3\2\1\377\3\2\1\377\7\10\11\377", 12));
    b = TgaHeader(0, 1, 1, 1, 32, 1, 1, 8, 0x20);
    // Four bytes of map entry, then the single index 0. The entry's fourth byte must survive as
    // alpha 4.
    b.insert(b.end(), {1, 2, 3, 4, 0});
    Stream s3(b);
    bm.LoadTGA(s3, false);
    EXPECT_EQ(At(bm, 0, 0), ZuColor(1, 2, 3, 4));

    // An uncompressed index block that ends early is refused before the bitmap is sized.
    b = TgaHeader(0, 1, 1, 1, 24, 4, 4, 8, 0x20);
    // The map entry is complete, but only 3 of the 16 indices follow.
    b.insert(b.end(), {1, 2, 3, 0, 0, 0});
    Stream s4(b);
    EXPECT_EQ(Raised([&] { bm.LoadTGA(s4, false); }).first, ReadError);
    // The previous load left a 1 x 1 picture in bm, so a failed load must also drop the old
    // contents.
    EXPECT_TRUE(bm.IsEmpty());
}

TEST(TgaFile, Errors) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    };
    Bytes truncated = TgaHeader(0, 0, 2, 0, 0, 2, 2, 24, 0);
    // Nine of the twelve bytes that 2 x 2 pixels of 24 bits need, so the data stops inside the
    // second row.
    truncated.insert(truncated.end(), 9, 1);
    Bytes runCut = TgaHeader(0, 0, 10, 0, 0, 4, 1, 32, 0);
    // The packet promises four copies of a 32-bit pixel but carries only two of its four bytes.
    runCut.insert(runCut.end(), {0x83, 1, 2});
    Bytes mapCut = TgaHeader(0, 1, 1, 4, 24, 1, 1, 8, 0);
    // One of four map entries is there, so reading fails before any index is reached.
    mapCut.insert(mapCut.end(), {1, 2, 3});
    // Header faults and missing data raise different texts. 17 bytes is one short of a header; 300
    // entries exceed the 256 an 8-bit index can address; the ID case declares 50 bytes and
    // supplies none.
    std::vector<Case> cases = {
        {"short header", Bytes(17, 0), NoHeader},
        {"300 entries", TgaHeader(0, 1, 1, 300, 24, 1, 1, 8, 0), BadHeader},
        {"16-bit entries", TgaHeader(0, 1, 1, 256, 16, 1, 1, 8, 0), BadHeader},
        {"ID cut", TgaHeader(50, 0, 2, 0, 0, 1, 1, 24, 0), ReadError},
        {"pixels cut", truncated, ReadError},
        {"packet cut", runCut, ReadError},
        {"map cut", mapCut, ReadError},
    };
    for (const Case& c : cases) {
        // A fresh bitmap for each case, so no result depends on what an earlier failure left
        // behind.
        ZuBitmap bm;
        Stream s(c.bytes);
        auto [message, code] = Raised([&] { bm.LoadTGA(s, false); });
        EXPECT_EQ(message, c.message) << c.what;
        // The TGA and mask readers raise their file errors with code 0x100, whereas the PNG errors
        // tested below carry 0.
        EXPECT_EQ(code, 0x100) << c.what;
    }
}

TEST(AlphaMaskFile, SectorsAndErrors) {
    // 20 x 3: two sectors across, one down.
    Bytes b;
    // File layout: width, height, 12 bytes the reader passes over, then the sectors row by row,
    // then a terminator word. A sector covers 16 x 16 values, and sizes round up, hence 20 / 16
    // gives two across.
    Put32(b, 20);
    Put32(b, 3);
    b.insert(b.end(), 12, 0xAA);
    // State 0 is a uniform sector: one word follows and only its low byte counts, so 0x1234567F
    // means 0x7F throughout.
    Put32(b, 0);
    Put32(b, 0x1234567F);
    // State 1 is a sector with its own 256 bytes. Filling them with 0 to 255 makes each value
    // equal to its index in the block.
    Put32(b, 1);
    for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
    Put32(b, 0x4B53414D);
    ZuAlphaMask m;
    Stream s(b);
    m.Load(s);
    EXPECT_EQ(m.GetWidth(), 20);
    // A uniform sector has no block; its value is answered without one, as the next check shows.
    EXPECT_EQ(m.SectorAt(0, 0).block, nullptr);
    EXPECT_EQ(m.GetValue(3, 2), 0x7F);
    // x = 17 is column 1 of the second sector, so the index is row 2 times 16 plus 1 = 33.
    EXPECT_EQ(m.GetValue(17, 2), 2 * 16 + 1);
    EXPECT_TRUE(s.IsEnd());

    // Puts the 20-byte head in front of the given sector bytes. It adds no terminator, so a body
    // that should load, or fail on its ending, has to bring its own.
    auto mask = [](int32_t w, int32_t h, const Bytes& body) {
        Bytes f;
        Put32(f, static_cast<uint32_t>(w));
        Put32(f, static_cast<uint32_t>(h));
        f.insert(f.end(), 12, 0);
        f.insert(f.end(), body.begin(), body.end());
        return f;
    };
    // One complete uniform sector, enough for a 1 x 1 mask but with nothing after it; the wrong
    // terminator case starts from the same bytes.
    Bytes uniform;
    Put32(uniform, 0);
    Put32(uniform, 9);
    Bytes badState;
    Put32(badState, 2);
    Put32(badState, 0);
    Bytes wrongEnd = uniform;
    // One more than the accepted terminator word, so a comparison that looked at only part of it
    // could miss the difference.
    Put32(wrongEnd, 0x4B53414E);
    // Sizes are checked before sectors are read: the two size cases have no body and still must
    // give the size message, not the read error. 0x7FFFFFFF wide would need 134217728 sectors
    // across, far beyond 65535.
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"ends after the sectors", mask(1, 1, uniform), ReadError},
        {"sector state 2", mask(1, 1, badState), "Invalid file contents. Invalid sector state."},
        {"wrong terminator", mask(1, 1, wrongEnd), "Invalid file contents. No alpha mask terminator found."},
        {"negative width", mask(-16, 1, {}), "Invalid file contents. Invalid alpha mask size."},
        {"sectors past 16 bits", mask(0x7FFFFFFF, 1, {}), "Invalid file contents. Invalid alpha mask size."},
        {"short head", Bytes(19, 0), ReadError},
    };
    for (const Case& c : cases) {
        ZuAlphaMask bad;
        Stream in(c.bytes);
        auto [message, code] = Raised([&] { bad.Load(in); });
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(code, 0x100) << c.what;
    }

    // A cut sector block keeps the uniform value (0) in the missing bytes.
    Bytes cut = mask(16, 16, {});
    // Announces a full block, of which 10 of 256 bytes follow.
    Put32(cut, 1);
    cut.insert(cut.end(), 10, 0xFF);
    ZuAlphaMask partial;
    Stream in(cut);
    EXPECT_EQ(Raised([&] { partial.Load(in); }).first, ReadError);
    // An assertion, not an expectation, because the value checks below only mean something if the
    // block outlived the failed load.
    ASSERT_NE(partial.SectorAt(0, 0).block, nullptr);
    EXPECT_EQ(partial.GetValue(9, 0), 0xFF);
    // Index 10 is the first byte the file did not supply, and index 255 below is the last.
    EXPECT_EQ(partial.GetValue(10, 0), 0);
    EXPECT_EQ(partial.GetValue(15, 15), 0);

    // An empty mask file: no sectors, just the terminator.
    Bytes empty = mask(0, 0, {});
    Put32(empty, 0x4B53414D);
    Stream e(empty);
    // Loads into the mask that holds the partial sector, so the old 16 x 16 size must give way to
    // 0.
    partial.Load(e);
    EXPECT_EQ(partial.GetWidth(), 0);
}

namespace {

// Reference files made by PIL and netpbm, each with PIL's RGBA decoding beside it as .rgba
// (16-bit grey: the high byte, as the reader keeps it). One line per file: name width height.
const char* MakeReferences = R"PY(
import sys, subprocess, numpy as np
from PIL import Image
d = sys.argv[1]
rng = np.random.default_rng(7)
out = []
def rgba(path, name, want=None):
    im = Image.open(path)
    if want is None:
        want = np.asarray(im.convert('RGBA'))
    open(f'{d}/{name}.rgba', 'wb').write(np.ascontiguousarray(want, dtype=np.uint8).tobytes())
    out.append(f'{name} {im.size[0]} {im.size[1]}')
def px(h, w, c): return rng.integers(0, 256, (h, w, c), dtype=np.uint8)
def blocky(h, w, c):  # long runs for the run-length coder
    a = px(h, (w + 3) // 4, c); return np.repeat(a, 4, axis=1)[:, :w]
kind = sys.argv[2]
if kind == 'tga':
    for rle in (False, True):
        for mode, c in (('RGB', 3), ('RGBA', 4), ('L', 1)):
            for orient in (1, -1):
                a = blocky(5, 13, c)
                im = Image.fromarray(a[:, :, 0] if c == 1 else a, mode)
                n = f'pil_{mode}_{"rle" if rle else "raw"}_{orient}'
                im.save(f'{d}/{n}.tga', compression='tga_rle' if rle else None, orientation=orient)
                rgba(f'{d}/{n}.tga', n)
        p = Image.fromarray(blocky(6, 9, 1)[:, :, 0] % 40, 'P')
        p.putpalette(list(px(1, 40, 3).flatten()))
        n = f'pil_P_{"rle" if rle else "raw"}'
        p.save(f'{d}/{n}.tga', compression='tga_rle' if rle else None)
        rgba(f'{d}/{n}.tga', n)
    Image.fromarray(blocky(7, 11, 3)).save(f'{d}/src.ppm')
    Image.fromarray(blocky(7, 11, 1)[:, :, 0]).save(f'{d}/src.pgm')
    Image.fromarray((blocky(7, 11, 3) // 64) * 64).save(f'{d}/few.ppm')
    for n, cmd in (('pam_rgb_raw', 'pamtotga -rgb -norle src.ppm'), ('pam_rgb_rle', 'pamtotga -rgb src.ppm'),
                   ('pam_grey', 'pamtotga -mono -norle src.pgm'), ('pam_grey_rle', 'pamtotga -mono src.pgm'),
                   ('pam_map', 'pamtotga -cmap -norle few.ppm'), ('pam_map_rle', 'pamtotga -cmap few.ppm')):
        subprocess.run(f'{cmd} > {n}.tga', shell=True, cwd=d, check=True, stderr=subprocess.DEVNULL)
        rgba(f'{d}/{n}.tga', n)
else:
    def save(im, n, **kw):
        im.save(f'{d}/{n}.png', **kw); rgba(f'{d}/{n}.png', n)
    save(Image.fromarray(px(9, 10, 1)[:, :, 0] > 127), 'grey1')
    save(Image.fromarray(px(9, 10, 1)[:, :, 0]), 'grey8')
    save(Image.fromarray(px(9, 10, 3)), 'rgb')
    save(Image.fromarray(px(9, 10, 4)), 'rgba')
    save(Image.fromarray(px(9, 10, 2), 'LA'), 'grey_alpha')
    p = Image.fromarray(px(9, 10, 1)[:, :, 0] % 16, 'P'); p.putpalette(list(px(1, 16, 3).flatten()))
    save(p, 'palette4', bits=4)
    save(p, 'palette8')
    save(p, 'palette_trns', transparency=bytes(range(0, 160, 20)))
    for bits in (2, 4):
        a = px(9, 10, 1)[:, :, 0] >> (8 - bits)
        with open(f'{d}/g{bits}.pgm', 'wb') as f:
            f.write(f'P5 10 9 {(1 << bits) - 1}\n'.encode() + a.astype(np.uint8).tobytes())
        subprocess.run(f'pnmtopng g{bits}.pgm > grey{bits}.png', shell=True, cwd=d, check=True, stderr=subprocess.DEVNULL)
        rgba(f'{d}/grey{bits}.png', f'grey{bits}')
    w16 = rng.integers(0, 65536, (9, 10, 3), dtype=np.uint16)
    with open(f'{d}/w16.ppm', 'wb') as f:
        f.write(b'P6 10 9 65535\n' + w16.astype('>u2').tobytes())
    subprocess.run('pnmtopng w16.ppm > rgb16.png', shell=True, cwd=d, check=True, stderr=subprocess.DEVNULL)
    hi = (w16 >> 8).astype(np.uint8)
    rgba(f'{d}/rgb16.png', 'rgb16', np.dstack([hi, np.full((9, 10), 255, np.uint8)]))
    g16 = rng.integers(0, 65536, (9, 10), dtype=np.uint16)
    with open(f'{d}/g16.pgm', 'wb') as f:
        f.write(b'P5 10 9 65535\n' + g16.astype('>u2').tobytes())
    subprocess.run('pnmtopng g16.pgm > grey16.png', shell=True, cwd=d, check=True, stderr=subprocess.DEVNULL)
    g = (g16 >> 8).astype(np.uint8)
    rgba(f'{d}/grey16.png', 'grey16', np.dstack([g, g, g, np.full((9, 10), 255, np.uint8)]))
    subprocess.run('pnmtopng -interlace w16.ppm > adam7_rgb16.png', shell=True, cwd=d, check=True, stderr=subprocess.DEVNULL)
    rgba(f'{d}/adam7_rgb16.png', 'adam7_rgb16', np.dstack([hi, np.full((9, 10), 255, np.uint8)]))
    Image.fromarray(px(9, 10, 4)).save(f'{d}/src_rgba.png')
    for n, args in (('im_adam7_rgba', '-interlace PNG src_rgba.png PNG32:'), ('im_rgba16', 'src_rgba.png -depth 16 PNG64:'),
                    ('im_palette', 'src_rgba.png -alpha off -colors 20 PNG8:'), ('im_adam7_grey', '-interlace PNG grey8.png')):
        subprocess.run(f'/usr/bin/convert {args}{n}.png' if args.endswith(':') else f'/usr/bin/convert {args} {n}.png',
                       shell=True, cwd=d, check=True)
        rgba(f'{d}/{n}.png', n)
print('\n'.join(out))
)PY";

struct Reference {
    std::string name;
    int32_t width, height;
};

// Writes the Python script into the directory, runs it for "tga" or "png" and parses what it
// prints. Each picture becomes name.tga or name.png with name.rgba beside it; both stay valid only
// as long as the caller's TempDir lives.
std::vector<Reference> MakeFiles(const ZuTest::TempDir& dir, const char* kind) {
    std::string script = dir.Path("make.py");
    ZuTest::WriteFile(script, MakeReferences);
    // The script prints its list in one go at the very end, so if it stops on an error no names
    // come back and the result is empty. Its random generator has a fixed seed, so runs use the
    // same pictures.
    std::istringstream lines(
        ZuTest::RunCommand("/usr/bin/python3 " + script + " " + dir.Path("") + " " + kind));
    std::vector<Reference> out;
    Reference r;
    while (lines >> r.name >> r.width >> r.height) out.push_back(r);
    return out;
}


} // namespace

TEST(TgaFile, MatchesReferenceDecoder) {
    ZuTest::TempDir dir;
    auto refs = MakeFiles(dir, "tga");
    // Two compression settings times seven PIL pictures (three modes in two orientations, plus one
    // palette) make 14, and pamtotga adds six. Without this check an empty list would let the loop
    // pass with nothing tested.
    ASSERT_EQ(refs.size(), 20u);
    for (const Reference& r : refs) {
        ZuBitmap bm;
        Stream s(ZuTest::ReadFile(dir.Path(r.name + ".tga")));
        // The other TGA loads in these tests pass false here.
        bm.LoadTGA(s, true);
        EXPECT_EQ(bm.GetWidth(), r.width) << r.name;
        EXPECT_EQ(bm.GetHeight(), r.height) << r.name;
        // Comparing inside EXPECT_TRUE prints only the name on a mismatch, not the raw bytes of
        // both pictures.
        EXPECT_TRUE(Rgba(bm) == ZuTest::ReadFile(dir.Path(r.name + ".rgba"))) << r.name;
    }
}

TEST(PngFile, MatchesReferenceDecoder) {
    ZuTest::TempDir dir;
    auto refs = MakeFiles(dir, "png");
    // Eight pictures saved by PIL, five converted by pnmtopng and four by ImageMagick. A picture
    // added to or taken from the script changes this number.
    ASSERT_EQ(refs.size(), 17u);
    for (const Reference& r : refs) {
        ZuBitmap bm;
        bm.LoadPNGFile(FromUtf8(dir.Path(r.name + ".png")));
        EXPECT_EQ(bm.GetWidth(), r.width) << r.name;
        EXPECT_EQ(bm.GetHeight(), r.height) << r.name;
        EXPECT_TRUE(Rgba(bm) == ZuTest::ReadFile(dir.Path(r.name + ".rgba"))) << r.name;
    }
}

namespace {

// Decodes a file with PIL and returns four raw bytes per pixel, rows from the top. The script
// writes to stdout.buffer because print would add text encoding and a newline.
std::string PilRgba(const std::string& path) {
    return ZuTest::RunCommand("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                              "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGBA').tobytes())\" " +
                              path);
}

} // namespace

TEST(PngFile, SavedFilesPassTheCheckerAndDecodeAlike) {
    ZuTest::TempDir dir;
    ZuBitmap rgba(7, 5);
    // The four channels follow different formulas, so swapped channels or swapped axes change the
    // result. The largest values are 180, 200 and 168, and alpha runs from 255 down to 231, so
    // nothing wraps.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x)
            rgba.PixelAt(x, y) = ZuColor(static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 50),
                                         static_cast<uint8_t>(x * y * 7), static_cast<uint8_t>(255 - x * y));
    ZuColor ramp[256];
    for (int i = 0; i < 256; ++i) ramp[i] = ZuColor(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 255);
    ZuBitmap opaque;
    opaque.SetSizeIndexed(6, 4, ramp);
    // The largest index is 23 * 11 = 253, which still fits a byte.
    for (int i = 0; i < 24; ++i) opaque.Indices()[i] = static_cast<uint8_t>(i * 11);
    ZuBitmap translucent;
    translucent.CopyFrom(opaque);
    // Pixel 1 uses entry 11, so the change is visible in the picture and not just in the palette.
    // The copy must own its palette: if it were shared, opaque would get a tRNS chunk too and its
    // case would fail.
    translucent.Palette()[11].A = 3;
    ZuBitmap single;
    single.SetSizeIndexed(1, 1, ramp);

    struct Case {
        const char* name;
        ZuBitmap* bitmap;
        const char* type;
        bool trns;
    } cases[] = {
        {"rgba", &rgba, "32-bit RGB+alpha", false},
        {"opaque", &opaque, "8-bit palette", false},
        {"translucent", &translucent, "8-bit palette", true},
        {"single", &single, "8-bit palette", false},
    };
    for (const Case& c : cases) {
        std::string path = dir.Path(std::string(c.name) + ".png");
        c.bitmap->SavePNGFile(FromUtf8(path));
        std::string check = ZuTest::RunCommand("pngcheck -v " + path);
        EXPECT_NE(check.find(c.type), std::string::npos) << c.name << check;
        // Compares two truth values, so a tRNS chunk written for a fully opaque palette fails just
        // like one that is missing.
        EXPECT_EQ(check.find("tRNS") != std::string::npos, c.trns) << c.name;
        if (c.bitmap->IsIndexed()) {
            EXPECT_NE(check.find("PLTE"), std::string::npos) << c.name;
        }
        // PIL is an independent decoder. Loading back with LoadPNGFile alone would not notice a
        // mistake that the writer and the reader have in common.
        EXPECT_TRUE(PilRgba(path) == Rgba(*c.bitmap)) << c.name;
        ZuBitmap back;
        back.LoadPNGFile(FromUtf8(path));
        EXPECT_TRUE(Rgba(back) == Rgba(*c.bitmap)) << c.name;
        // Equal colours are not enough: an indexed picture must come back indexed, not expanded to
        // true colour.
        EXPECT_EQ(back.IsIndexed(), c.bitmap->IsIndexed()) << c.name;
    }

    ZuBitmap empty;
    ZuMemoryStream out;
    auto [message, code] = Raised([&] { empty.SavePNG(out); });
    EXPECT_EQ(message, "Empty image cannot be saved to PNG.");
    EXPECT_EQ(code, 0);
}

namespace {

// Returns the 8-byte signature and a complete IHDR chunk, 33 bytes in all, for 8-bit RGBA without
// interlacing. No image data follows; callers append it if they need it.
Bytes PngWithHeader(uint32_t width, uint32_t height) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG numbers are big-endian, unlike the TGA and mask fields, so Put32 cannot be used here.
    auto be = [&b](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    };
    be(width);
    be(height);
    b.insert(b.end(), {8, 6, 0, 0, 0});
    // The checksum covers the chunk type and its 13 data bytes, 17 from offset 12, but not the
    // length. It has to be right, or the file would be turned down for its checksum before its
    // size mattered.
    be(static_cast<uint32_t>(crc32(0, b.data() + 12, 17)));
    return b;
}

} // namespace

TEST(PngFile, BadFilesRaiseTheLoadError) {
    ZuBitmap source(13, 11);
    source.Fill(ZuColor(1, 2, 3, 4));
    source.PixelAt(5, 5) = ZuColor(9, 9, 9, 9);
    ZuMemoryStream encoded;
    source.SavePNG(encoded);
    // Saving leaves the position behind the last byte written, so reading needs a rewind first.
    encoded.Seek(0, ZuStream::FromStart);
    std::string whole(static_cast<size_t>(encoded.GetSize()), '\0');
    encoded.Read(whole.data(), static_cast<int32_t>(whole.size()));

    std::vector<Bytes> bad = {Bytes{}, Bytes{'x', 'y', 'z'}, PngWithHeader(0x7FFFFFFF, 0x7FFFFFFF),
                              PngWithHeader(40000, 1), PngWithHeader(1, 0)};
    // 8 keeps only the signature, 20 ends after the width, 33 ends after the whole header chunk,
    // and 40 and 60 fall later. The size test keeps a cut from reaching past the end or leaving
    // the file whole.
    for (size_t cut : {8u, 20u, 33u, 40u, 60u})
        if (cut < whole.size()) bad.emplace_back(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
    Bytes flipped(whole.begin(), whole.end());
    flipped[40] ^= 0x55; // a damaged compressed row
    bad.push_back(flipped);
    for (size_t i = 0; i < bad.size(); ++i) {
        ZuBitmap bm;
        Stream s(bad[i]);
        auto [message, code] = Raised([&] { bm.LoadPNG(s); });
        EXPECT_EQ(message, "Error loading a PNG file.") << i;
        EXPECT_EQ(code, 0) << i;
    }
    // The control: the untouched bytes must load, so the failures above come from the changes and
    // not from the encoding.
    ZuBitmap good;
    Stream s(whole);
    good.LoadPNG(s);
    EXPECT_TRUE(Rgba(good) == Rgba(source));
}

namespace {

// Files of a few bytes whose headers declare pictures of hundreds of megabytes or more.
struct HostileFile {
    const char* what;
    Bytes bytes;
    std::string message;
    // A plain function pointer, so the lambdas stored here cannot capture anything. Each makes its
    // own bitmap or mask, which is gone again when the load raises.
    void (*load)(ZuStream& stream);
};

std::vector<HostileFile> HostileFiles() {
    std::vector<HostileFile> files;
    auto tga = [](ZuStream& s) {
        ZuBitmap bm;
        bm.LoadTGA(s, false);
    };
    // 24 bytes: header, one map entry, three indices.
    Bytes mapped = TgaHeader(0, 1, 1, 1, 24, 32767, 32767, 8, 0);
    // Three bytes of map and three indices, where 32767 x 32767 would need 1073676289.
    mapped.insert(mapped.end(), {1, 2, 3, 4, 5, 6});
    files.push_back({"mapped 32767 x 32767", mapped, ReadError, tga});
    Bytes mappedRuns = TgaHeader(0, 1, 9, 1, 24, 32767, 32767, 8, 0);
    // After the map entry comes one full repeat packet of 128 pixels, then a packet byte without
    // its index. At 128 pixels a packet, the declared size needs at least 8388097 packets.
    mappedRuns.insert(mappedRuns.end(), {1, 2, 3, 0xFF, 0, 0xFF});
    files.push_back({"mapped runs 32767 x 32767", mappedRuns, ReadError, tga});
    Bytes runs = TgaHeader(0, 0, 10, 0, 0, 32767, 32767, 32, 0);
    runs.insert(runs.end(), {0xFF, 1, 2, 3, 4});
    files.push_back({"true-colour runs 32767 x 32767", runs, ReadError, tga});
    // A depth without a pixel form reads no pixel: refused, whatever the size.
    for (int depth : {15, 0, 1, 33}) {
        Bytes odd = TgaHeader(0, 0, 2, 0, 0, 2, 2, depth, 0);
        // 16 bytes are enough for 2 x 2 pixels of up to 32 bits, so the refusal has to come from
        // the depth and not from a lack of data.
        odd.insert(odd.end(), 16, 0x5A);
        files.push_back({"depth without map", odd, BadHeader, tga});
    }

    // 24 bytes: the mask header and a terminator for 2^30 sectors.
    Bytes mask;
    // 0x7FFF0 / 16 is 32767 sectors each way, which still passes the size check. The error
    // expected is therefore the missing data, since even a uniform sector takes eight bytes.
    Put32(mask, 0x7FFF0);
    Put32(mask, 0x7FFF0);
    mask.insert(mask.end(), 12, 0);
    Put32(mask, 0x4B53414D);
    files.push_back({"mask 0x7FFF0 x 0x7FFF0", mask, ReadError, [](ZuStream& s) {
                         ZuAlphaMask m;
                         m.Load(s);
                     }});

    // The largest PNG side with ten bytes of image data.
    Bytes png = PngWithHeader(32767, 32767);
    // A data chunk of length 10: the two-byte zlib header 78 9C and eight more bytes, for a
    // picture of about 4 GB once decoded.
    const uint8_t idat[] = {0, 0, 0, 10, 'I', 'D', 'A', 'T', 0x78, 0x9C, 1, 2, 3, 4, 5, 6, 7, 8};
    png.insert(png.end(), std::begin(idat), std::end(idat));
    // The checksum again runs over type and data, 4 + 10 = 14 bytes, and is correct so that the
    // chunk itself is accepted.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, idat + 4, 14));
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(crc >> s));
    files.push_back({"png 32767 x 32767", png, "Error loading a PNG file.", [](ZuStream& s) {
                         ZuBitmap bm;
                         bm.LoadPNG(s);
                     }});
    return files;
}

} // namespace

// Each is refused with the reader's error before the picture is allocated, so also where
// the heap could not give it.
TEST(ImageFiles, DeclaredSizesTheDataCannotHoldAreRefusedFirst) {
    for (const HostileFile& f : HostileFiles()) {
        Stream s(f.bytes);
        EXPECT_EQ(Raised([&] { f.load(s); }).first, f.message) << f.what;
    }
    // Comes after the first loop, so that part still runs in a sanitizer build.
    if (ZuTest::kSanitizedAddressSpace) GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
    // 768 MiB is less than even one byte per pixel at 32767 x 32767, about 1024 MiB, so a loader
    // that allocated before checking the data could not get its memory here.
    const int failed = ZuTest::RunWithAddressLimit(uint64_t{768} << 20, [] {
        int failures = 0;
        for (const HostileFile& f : HostileFiles()) {
            Stream s(f.bytes);
            if (Raised([&] { f.load(s); }).first != f.message) {
                // Names the file on stderr and only counts it; the count is returned and checked
                // outside the limited run.
                std::fprintf(stderr, "%s\n", f.what);
                ++failures;
            }
        }
        return failures;
    });
    EXPECT_EQ(failed, 0);
}
