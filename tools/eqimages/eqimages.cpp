// Draws the equaliser's pictures as 32-bit TGA files into a folder:
//
//   zu_eqimages <folder>
//
// Eqpeak, Eqlowshelf, Eqhighshelf, Eqlowpass, Eqhighpass, Eqbandpass and Eqnotch (the band
// type buttons' images, 32 x 20: the type's response as a line over a faint fill) and
// eqeqpoint (a band point, 13 x 13: a disc with a darker ring, tinted by the band colour when
// drawn). White with coverage in alpha; the same bytes at every run.

#include "tools/ZuToolFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Image {
    int width, height;
    std::vector<uint8_t> bgra; // top row first

    Image(int w, int h) : width(w), height(h), bgra(size_t(w) * size_t(h) * 4, 0) {}
    // Adds coverage (0..1) of grey level v, keeping the stronger alpha.
    void Cover(int x, int y, double coverage, uint8_t v) {
        if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
        uint8_t* p = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
        const int a = int(std::lround(std::min(coverage, 1.0) * 255));
        if (a <= p[3]) return;
        p[0] = p[1] = p[2] = v;
        p[3] = uint8_t(a);
    }
};

std::string Tga(const Image& image) {
    std::string out(18, '\0');
    out[2] = 2; // true colour, raw
    out[12] = char(image.width & 0xFF), out[13] = char(image.width >> 8);
    out[14] = char(image.height & 0xFF), out[15] = char(image.height >> 8);
    out[16] = 32;
    out[17] = 0x28; // top-left origin, 8 alpha bits
    out.append(reinterpret_cast<const char*>(image.bgra.data()), image.bgra.size());
    return out;
}

// The response shape of a type over u in 0..1 (low to high frequency), as a height 0..1.
using Shape = std::function<double(double)>;

double Bell(double u, double centre, double width) { return std::exp(-(u - centre) * (u - centre) / (width * width)); }
double Step(double u, double at, double steep) { return 1.0 / (1.0 + std::exp(-(u - at) * steep)); }

Image TypeImage(const Shape& shape) {
    Image image(32, 20);
    const double top = 3, bottom = 16;
    // The line: each pixel's distance to the sampled curve, a pen of 1.6 px.
    std::vector<double> ys;
    for (int i = 0; i <= 310; ++i) ys.push_back(bottom - (bottom - top) * shape(i / 310.0));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double best = 1e9;
            for (size_t i = 0; i < ys.size(); ++i) {
                const double cx = 1.0 + 30.0 * double(i) / double(ys.size() - 1);
                const double dx = x + 0.5 - cx, dy = y + 0.5 - ys[i];
                best = std::min(best, std::sqrt(dx * dx + dy * dy));
            }
            image.Cover(x, y, 1.3 - best, 255);
            // The fill below the line, faint.
            const double u = std::clamp((x + 0.5 - 1.0) / 30.0, 0.0, 1.0);
            const double line = bottom - (bottom - top) * shape(u);
            if (y + 0.5 > line && y < bottom + 2) image.Cover(x, y, 0.25, 255);
        }
    return image;
}

Image PointImage() {
    Image image(13, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            const double d = std::hypot(x + 0.5 - 6.5, y + 0.5 - 6.5);
            image.Cover(x, y, std::clamp(6.3 - d, 0.0, 1.0), d > 4.6 ? 150 : 255);
        }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zu_eqimages <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Picture {
        const char* id;
        Shape shape;
    } pictures[] = {
        {"Eqpeak", [](double u) { return 0.35 + 0.65 * Bell(u, 0.5, 0.16); }},
        {"Eqlowshelf", [](double u) { return 0.35 + 0.6 * (1 - Step(u, 0.45, 14)); }},
        {"Eqhighshelf", [](double u) { return 0.35 + 0.6 * Step(u, 0.55, 14); }},
        {"Eqlowpass", [](double u) { return 0.75 * (1 - Step(u, 0.62, 16)); }},
        {"Eqhighpass", [](double u) { return 0.75 * Step(u, 0.38, 16); }},
        {"Eqbandpass", [](double u) { return 0.9 * Bell(u, 0.5, 0.18); }},
        {"Eqnotch", [](double u) { return 0.75 * (1 - Bell(u, 0.5, 0.07)); }},
    };
    try {
        for (const Picture& p : pictures) ZuToolFiles::WriteAll(folder + "/" + p.id + ".tga", Tga(TypeImage(p.shape)));
        ZuToolFiles::WriteAll(folder + "/eqeqpoint.tga", Tga(PointImage()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zu_eqimages: %s\n", e.what());
        return 1;
    }
    return 0;
}
