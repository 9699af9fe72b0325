/*
 * Renders each calculation site's stored node field as a DXF vector drawing or a BMP picture.
 * writeMaps takes the levels from mapLevels and walks every site and every (site, code) field in
 * MapData whose node count matches that site's grid, wrapping the field in Grid for indexed reads.
 * The DXF path runs marching squares per level and writes its text in chunks through OutputFile.
 * The raster path samples the field bilinearly into an Image and classes each pixel against the
 * levels. It then draws class borders, optional source marks, the zone outline and the legend, and
 * saves the BMP.
 */
#include "maps.h"

#include "dbfio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace dispex {
namespace {

// A pixel position as an integer; far-away positions stay far away without overflowing.
int pixel(double v)
{
    // The negated test also sends NaN to the low end; clamping to ±1e6 keeps the int conversion in
    // range, e.g. 2.7 → 2 and -0.5 → -1 by floor.
    if (!(v > -1e6)) return -1000000;
    return v < 1e6 ? int(std::floor(v)) : 1000000;
}

// A 3×5 font of the characters a map needs: digits, the point, the minus and "x".
const char* glyph(char c)
{
    // Each pattern has 15 characters, five rows of three, read at r*3+k by text(); any character
    // not listed gets an all-blank pattern.
    switch (c) {
    case '0': return "111101101101111";
    case '1': return "010110010010111";
    case '2': return "111001111100111";
    case '3': return "111001111001111";
    case '4': return "101101111001001";
    case '5': return "111100111001111";
    case '6': return "111100111101111";
    case '7': return "111001010010010";
    case '8': return "111101111101111";
    case '9': return "111101111001111";
    case '.': return "000000000000010";
    case '-': return "000000111000000";
    default: return "000000000000000";
    }
}

// A white canvas, since every byte starts at 255, of RGB triples stored row by row.
struct Image {
    int w, h;
    std::vector<std::uint8_t> rgb; // top row first
    Image(int width, int height) : w(width), h(height), rgb(size_t(width) * size_t(height) * 3, 255) {}
    void set(int x, int y, std::uint32_t c)
    {
        // Out-of-range pixels are dropped silently, so text and lines may run past the edges.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
        rgb[i] = std::uint8_t(c >> 16);
        rgb[i + 1] = std::uint8_t(c >> 8);
        rgb[i + 2] = std::uint8_t(c);
    }
    void text(int x, int y, const std::string& s, std::uint32_t c, int scale = 2)
    {
        for (char ch : s) {
            const char* g = glyph(ch);
            for (int r = 0; r < 5; ++r)
                for (int k = 0; k < 3; ++k)
                    if (g[r * 3 + k] == '1')
                        for (int a = 0; a < scale; ++a)
                            for (int b = 0; b < scale; ++b) set(x + k * scale + a, y + r * scale + b, c);
            // Three glyph columns plus one blank column; at scale 2 each character advances 8
            // pixels.
            x += 4 * scale;
        }
    }
    // A line between points given in pixels, however far outside the picture: only the part
    // inside it is drawn.
    void line(double x0, double y0, double x1, double y1, std::uint32_t c)
    {
        // Liang–Barsky clipping: each (p, q) pair limits the parameter t so that x stays within -1
        // … w and y within -1 … h; set() drops the one-pixel overshoot.
        double t0 = 0, t1 = 1;
        const double dx = x1 - x0, dy = y1 - y0;
        const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 + 1, w - x0, y0 + 1, h - y0};
        for (int k = 0; k < 4; ++k) {
            // A segment parallel to an edge and wholly outside it draws nothing.
            if (p[k] == 0) {
                if (q[k] < 0) return;
                continue;
            }
            const double r = q[k] / p[k];
            if (p[k] < 0) t0 = std::max(t0, r);
            else t1 = std::min(t1, r);
        }
        // The negated test also rejects NaN parameters.
        if (!(t0 <= t1)) return;
        lineInside(pixel(x0 + t0 * dx), pixel(y0 + t0 * dy), pixel(x0 + t1 * dx), pixel(y0 + t1 * dy), c);
    }
    void lineInside(int x0, int y0, int x1, int y1, std::uint32_t c)
    {
        // Steps along the longer axis with integer division, e.g. (0,0)→(4,2) gives
        // (0,0),(1,0),(2,1),(3,1),(4,2); when n is 0 a single pixel is drawn.
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i) set(x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), c);
    }
    void save(const std::string& path) const
    {
        // Rows are padded to a multiple of 4 bytes, e.g. w = 5 gives 15 bytes and a row of 16.
        const int row = (w * 3 + 3) & ~3;
        // 54 bytes cover the 14-byte file header and the 40-byte info header.
        const std::uint32_t size = std::uint32_t(54 + row * h);
        std::string out(54, '\0');
        auto put32 = [&](size_t at, std::uint32_t v) {
            for (int k = 0; k < 4; ++k) out[at + size_t(k)] = char((v >> (8 * k)) & 0xFF);
        };
        // The header holds the pixel data offset, the info header size, the width, a positive
        // height (rows stored bottom up), one plane, 24 bits per pixel and the image size.
        out[0] = 'B';
        out[1] = 'M';
        put32(2, size);
        put32(10, 54);
        put32(14, 40);
        put32(18, std::uint32_t(w));
        put32(22, std::uint32_t(h));
        out[26] = 1;
        out[28] = 24;
        put32(34, std::uint32_t(row * h));
        for (int y = h - 1; y >= 0; --y) { // bottom row first
            std::string line(size_t(row), '\0');
            for (int x = 0; x < w; ++x) {
                const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
                // BMP pixels are stored blue, green, red, so the bytes are reversed.
                line[size_t(x) * 3] = char(rgb[i + 2]);
                line[size_t(x) * 3 + 1] = char(rgb[i + 1]);
                line[size_t(x) * 3 + 2] = char(rgb[i]);
            }
            out += line;
        }
        OutputFile o(path);
        o.write(out);
        o.commit();
    }
};

std::string levelText(double v)
{
    char buf[32];
    // %g gives the short form used in layer names and labels, e.g. 0.05 → "0.05" and 10 → "10".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Colour classes from pale green (below the first level) to dark red.
std::uint32_t classColour(size_t cls, size_t classes)
{
    static const std::uint32_t palette[] = {0xFFFFFF, 0xD9F0D3, 0xA6DBA0, 0xFFFFB2, 0xFED976, 0xFEB24C,
                                            0xFD8D3C, 0xF03B20, 0xBD0026, 0x800026, 0x4D0013, 0x2D000B};
    const size_t n = sizeof palette / sizeof palette[0];
    // With no more classes than colours the class is used directly, capped at the last colour;
    // with 12 detailed levels, class 12 (above 10) shares the last colour with class 11.
    return palette[std::min(n - 1, classes <= n ? cls : cls * (n - 1) / std::max<size_t>(1, classes))];
}

// A site's field as the calculation walked it: node (i, j) at i·nv + j.
struct Grid {
    // ny is the inner count, so node (i, j) sits at i·ny + j; at() does no bounds check.
    int nx = 0, ny = 0;
    const std::vector<float>* v = nullptr;
    double at(int i, int j) const { return (*v)[size_t(i) * size_t(ny) + size_t(j)]; }
};

} // namespace

// Both lists are ascending, which the upper_bound class lookup in writeMaps relies on.
std::vector<double> mapLevels(bool details)
{
    if (details) return {0.05, 0.1, 0.2, 0.3, 0.5, 0.8, 1, 1.5, 2, 3, 5, 10};
    return {0.05, 0.1, 0.5, 1, 2, 5, 10};
}

std::vector<std::string> writeMaps(const Task& t, const MapData& data, const std::string& folder)
{
    std::vector<std::string> written;
    const std::vector<double> levels = mapLevels(t.settings.details);
    for (const CalcSite& site : t.sites) {
        // The task's node cap keeps these within int.
        const int nu = int(nodesAlong(site.length, site.dx)), nv = int(nodesAlong(site.width, site.dy));
        for (const auto& [key, nodes] : data.fields()) {
            // Fields of other sites, and fields whose size differs from this site's grid, produce
            // no map.
            if (key.first != site.id || nodes.size() != size_t(nu) * size_t(nv)) continue;
            Grid g;
            g.nx = nu;
            g.ny = nv;
            g.v = &nodes;
            const std::string base = folder + "/" + std::to_string(site.id) + "_" + std::to_string(key.second);
            // toLocal rotates a city point by the site angle about the site centre and shifts it
            // by half the length and width, so the centre maps to (length/2, width/2) and the grid
            // origin to (0, 0).
            const double a = site.angle * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
            auto toLocal = [&](double x, double y, double& u, double& v) {
                const double ex = x - site.x, ey = y - site.y;
                u = ex * ca + ey * sa + site.length / 2;
                v = -ex * sa + ey * ca + site.width / 2;
            };
            // Format 1 selects DXF; any other value gives the raster picture.
            if (t.settings.mapFormat == 1) {
                // Vector: marching squares, one layer per level, each segment a polyline.
                OutputFile file(base + ".dxf");
                std::ostringstream o;
                // The classic locale keeps '.' as the decimal point in the DXF numbers.
                o.imbue(std::locale::classic());
                o << "0\nSECTION\n2\nENTITIES\n";
                for (double lv : levels) {
                    const std::string layer = "ISO_" + levelText(lv);
                    for (int i = 0; i + 1 < nu; ++i)
                        for (int j = 0; j + 1 < nv; ++j) {
                            // Corners are taken in cell order (i,j), (i+1,j), (i+1,j+1), (i,j+1),
                            // so the edges run around the cell.
                            const double c[4] = {g.at(i, j), g.at(i + 1, j), g.at(i + 1, j + 1), g.at(i, j + 1)};
                            const double px[4] = {double(i), double(i + 1), double(i + 1), double(i)};
                            const double py[4] = {double(j), double(j), double(j + 1), double(j + 1)};
                            std::vector<std::pair<double, double>> pts;
                            for (int e = 0; e < 4; ++e) {
                                const int f = (e + 1) % 4;
                                // An edge is crossed only when exactly one end is below the level,
                                // so the denominator is never zero; e.g. ends 0.4 and 0.6 at level
                                // 0.5 give s = 0.5, the midpoint, in metres via dx and dy.
                                if ((c[e] < lv) != (c[f] < lv)) {
                                    const double s = (lv - c[e]) / (c[f] - c[e]);
                                    pts.emplace_back((px[e] + s * (px[f] - px[e])) * site.dx, (py[e] + s * (py[f] - py[e])) * site.dy);
                                }
                            }
                            // Crossings around a cell are always even in number; they are paired
                            // in edge order, and each pair becomes a two-vertex POLYLINE on the
                            // level's layer.
                            for (size_t k = 0; k + 1 < pts.size(); k += 2)
                                o << "0\nPOLYLINE\n8\n" << layer << "\n66\n1\n0\nVERTEX\n8\n" << layer << "\n10\n" << pts[k].first << "\n20\n"
                                  << pts[k].second << "\n0\nVERTEX\n8\n" << layer << "\n10\n" << pts[k + 1].first << "\n20\n"
                                  << pts[k + 1].second << "\n0\nSEQEND\n";
                            // The buffer is flushed once it passes 1 MiB, so memory stays bounded
                            // on large grids.
                            if (o.tellp() > (1 << 20)) {
                                file.write(o.str());
                                o.str({});
                            }
                        }
                }
                // Sources are written as a point and a text label in site coordinates, with the
                // label height set to half the larger grid step.
                for (const EmissionSource& s : t.sources) {
                    double u, v;
                    toLocal(s.x1, s.y1, u, v);
                    o << "0\nPOINT\n8\nSOURCES\n10\n" << u << "\n20\n" << v << "\n0\nTEXT\n8\nSOURCES\n10\n" << u << "\n20\n" << v
                      << "\n40\n" << std::max(site.dx, site.dy) / 2 << "\n1\n" << s.id << "\n";
                }
                o << "0\nENDSEC\n0\nEOF\n";
                file.write(o.str());
                file.commit();
                written.push_back(base + ".dxf");
                continue;
            }
            // Raster: the field scaled to at most 600 pixels, the legend at the right.
            const double scale = 600.0 / std::max(site.length, site.width > 0 ? site.width : 1);
            const int mw = std::max(2, int(std::min(600.0, site.length * scale)) + 1), mh = std::max(2, int(std::min(600.0, site.width * scale)) + 1);
            const int top = 30, margin = 10, legend = 110;
            // The picture holds the margins, a 110-pixel legend column and a 30-pixel band on top.
            Image img(margin + mw + margin + legend, top + mh + 2 * margin);
            // The class is the count of levels ≤ v, e.g. 0.3 against the short list gives 2, and
            // 0.05 gives 1.
            auto classOf = [&](double v) { return size_t(std::upper_bound(levels.begin(), levels.end(), v) - levels.begin()); };
            std::vector<size_t> cls(size_t(mw) * size_t(mh));
            for (int py = 0; py < mh; ++py)
                for (int px = 0; px < mw; ++px) {
                    // North up; a pixel beyond the last node takes the edge of the field.
                    const double fu = std::min(double(nu - 1), px / scale / site.dx), fv = std::min(double(nv - 1), (mh - 1 - py) / scale / site.dy);
                    // The cell is capped so that i+1 and j+1 exist; a one-node axis uses index 0
                    // with weight 0.
                    const int i = std::min(nu - 2 < 0 ? 0 : nu - 2, int(fu)), j = std::min(nv - 2 < 0 ? 0 : nv - 2, int(fv));
                    const double su = nu > 1 ? fu - i : 0, sv = nv > 1 ? fv - j : 0;
                    const int i1 = std::min(nu - 1, i + 1), j1 = std::min(nv - 1, j + 1);
                    // Bilinear interpolation of the cell's four corner values.
                    const double v = (1 - su) * (1 - sv) * g.at(i, j) + su * (1 - sv) * g.at(i1, j) + su * sv * g.at(i1, j1) + (1 - su) * sv * g.at(i, j1);
                    cls[size_t(py) * size_t(mw) + size_t(px)] = classOf(v);
                    img.set(margin + px, top + margin + py, classColour(classOf(v), levels.size()));
                }
            // Isolines where the class changes, labelled now and then with their level.
            int sinceLabel = 0;
            // A pixel is a border when its class differs from the left or upper neighbour;
            // starting at 1 keeps both neighbours inside.
            for (int py = 1; py < mh; ++py)
                for (int px = 1; px < mw; ++px) {
                    const size_t c = cls[size_t(py) * size_t(mw) + size_t(px)];
                    const size_t l = cls[size_t(py) * size_t(mw) + size_t(px - 1)], u = cls[size_t(py - 1) * size_t(mw) + size_t(px)];
                    if (c != l || c != u) {
                        img.set(margin + px, top + margin + py, 0x000000);
                        // A label is placed after more than 900 border pixels, using the lower
                        // level of the higher class; class 0 has no level, so it gets no label.
                        if (++sinceLabel > 900 && std::max(c, std::max(l, u)) > 0) {
                            sinceLabel = 0;
                            img.text(margin + px + 3, top + margin + py - 12, levelText(levels[std::max(c, std::max(l, u)) - 1]), 0x000000);
                        }
                    }
                }
            if (t.settings.mark)
                for (const EmissionSource& s : t.sources) {
                    double u, v;
                    toLocal(s.x1, s.y1, u, v);
                    // Source marks are flipped vertically the same way as the field rows.
                    const int px = margin + pixel(u * scale), py = top + margin + (mh - 1 - pixel(v * scale));
                    img.line(px - 4, py, px + 4, py, 0x0000FF);
                    img.line(px, py - 4, px, py + 4, 0x0000FF);
                    img.text(px + 5, py + 3, std::to_string(s.id), 0x0000FF);
                }
            // The zone joins the points with zone > 0 in their task order and is closed only when
            // there are more than two.
            if (t.settings.zone) {
                std::vector<std::pair<double, double>> zone;
                for (const Point& p : t.points)
                    if (p.zone > 0) {
                        double u, v;
                        toLocal(p.x, p.y, u, v);
                        zone.emplace_back(margin + u * scale, top + margin + (mh - 1 - v * scale));
                    }
                for (size_t k = 0; k + 1 < zone.size(); ++k) img.line(zone[k].first, zone[k].second, zone[k + 1].first, zone[k + 1].second, 0x00A000);
                if (zone.size() > 2) img.line(zone.back().first, zone.back().second, zone.front().first, zone.front().second, 0x00A000);
            }
            // The legend: a box of every class with its lower level.
            for (size_t k = 0; k <= levels.size(); ++k) {
                const int y0 = top + margin + int(k) * 22, x0 = margin + mw + margin;
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 24; ++x) img.set(x0 + x, y0 + y, x == 0 || y == 0 || x == 23 || y == 15 ? 0x000000 : classColour(k, levels.size()));
                img.text(x0 + 30, y0 + 3, k == 0 ? "0" : levelText(levels[k - 1]), 0x000000);
            }
            img.save(base + ".bmp");
            written.push_back(base + ".bmp");
        }
    }
    return written;
}

} // namespace dispex
