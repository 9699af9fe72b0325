#include "calc.h"

#include "kernel.h"
#include "ond86.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <numbers>
#include <cstdio>
#include <queue>
#include <set>
#include <thread>

namespace dispex {
namespace {

constexpr double kSpeeds[10] = {0.5, 1, 2, 4, 6, 8, 10, 12, 14, 16};

// Emission at wind speed u: the listed speeds interpolated linearly, empty values as GS_05.
double emissionAt(const Emission& e, double u)
{
    double v[10];
    for (int k = 0; k < 10; ++k) v[k] = e.given[k] ? e.gs[k] : e.gs[0];
    if (u <= kSpeeds[0]) return v[0];
    for (int k = 1; k < 10; ++k)
        if (u <= kSpeeds[k]) return v[k - 1] + (v[k] - v[k - 1]) * (u - kSpeeds[k - 1]) / (kSpeeds[k] - kSpeeds[k - 1]);
    return v[9];
}

// One point of a split source, with its maximum per unit emission. A part of a line or an area
// stands for a piece of it: the half-axes (ax, ay) and (bx, by) span that piece (zero for a point,
// b zero for a segment), so that the piece can be cut finer near a receptor.
struct Part {
    double x, y;
    double share;
    ond86::Maximum max;
    double ax = 0, ay = 0, bx = 0, by = 0;
};

struct SourceTerm {
    int id = 0;
    const Emission* emission = nullptr;
    double F = 1;
    double cx = 0, cy = 0; // where the bearing to a receptor is taken from
    std::vector<Part> parts;
};

ond86::Maximum pointMaximum(double H, double D, double w0, double dT, double A, double F, double eta)
{
    ond86::Source s;
    s.M = 1;
    s.H = H;
    s.D = D;
    s.w0 = w0;
    s.dT = dT;
    s.A = A;
    s.F = F;
    s.eta = eta;
    return ond86::maximum(s);
}

// A line or an area is cut into pieces that all keep the whole source's mouth, exit speed and
// temperature (so its maximum per unit emission, hot or cold, whatever the number of pieces);
// only the emission is shared. A piece is at most 0.1·xm long and 1/20 of the extent, within
// the part limit; near a receptor the pieces are cut finer still (refineNear).
SourceTerm buildTerm(const Task& t, const EmissionSource& s, const Emission& e, double F)
{
    SourceTerm term;
    term.id = s.id;
    term.emission = &e;
    term.F = F;
    term.cx = s.x1;
    term.cy = s.y1;
    const double dT = s.temp - t.tempMax;
    const double eta = s.relief > 0 ? s.relief : 1;
    const int maxParts = std::max(1, t.settings.maxParts);
    if (s.modelAngle == 444) {
        const double D = s.diameterOrSpeed;
        const double w0 = D > 0 ? s.volume / (std::numbers::pi * D * D / 4) : 0;
        term.parts.push_back({s.x1, s.y1, 1, pointMaximum(s.height, D, w0, dT, t.A, F, eta)});
    } else if (s.modelAngle == 666) {
        const double L = s.x2, b = s.y2;
        const double w0 = L > 0 && b > 0 ? s.volume / (L * b) : 0;
        const double De = t.settings.mouth == 1 ? (L + b > 0 ? 2 * L * b / (L + b) : 0) : std::sqrt(4 * L * b / std::numbers::pi);
        term.parts.push_back({s.x1, s.y1, 1, pointMaximum(s.height, De, w0, dT, t.A, F, eta)});
    } else if (s.modelAngle == 555) {
        const double len = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
        const double w0 = s.diameterOrSpeed;
        const ond86::Maximum whole = pointMaximum(s.height, w0 > 0 ? std::sqrt(4 * s.volume / (std::numbers::pi * w0)) : 0, w0, 0, t.A, F, eta);
        const int n = std::clamp(int(std::ceil(len / std::max(1e-9, 0.1 * whole.xm))), std::min(20, maxParts), maxParts);
        term.cx = (s.x1 + s.x2) / 2;
        term.cy = (s.y1 + s.y2) / 2;
        const double ax = (s.x2 - s.x1) / (2 * n), ay = (s.y2 - s.y1) / (2 * n);
        for (int i = 0; i < n; ++i) {
            const double a = (i + 0.5) / n;
            term.parts.push_back({s.x1 + a * (s.x2 - s.x1), s.y1 + a * (s.y2 - s.y1), 1.0 / n, whole, ax, ay, 0, 0});
        }
    } else {
        // An area: cells of a rectangle turned by the model angle (and the site's rotation).
        const double L = s.x2, W = s.y2;
        const double D = s.diameterOrSpeed;
        const ond86::Maximum whole = D > 0 ? pointMaximum(s.height, D, s.volume / (std::numbers::pi * D * D / 4), dT, t.A, F, eta)
                                           : pointMaximum(s.height, 0, 0, 0, t.A, F, eta);
        const int least = std::min(20, maxParts);
        int nx = std::clamp(int(std::ceil(L / std::max(1e-9, 0.1 * whole.xm))), least, maxParts);
        int ny = std::clamp(int(std::ceil(W / std::max(1e-9, 0.1 * whole.xm))), least, maxParts);
        // Within the limit, the cells stay as square as they can.
        while (nx * ny > maxParts && (nx > 1 || ny > 1)) (L / nx <= W / ny ? (nx > 1 ? nx : ny) : (ny > 1 ? ny : nx))--;
        const int n = nx * ny;
        const double a = (s.modelAngle + s.siteAngle) * std::numbers::pi / 180, c = std::cos(a), sn = std::sin(a);
        const double hu = L / (2 * nx), hv = W / (2 * ny);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                const double u = ((i + 0.5) / nx - 0.5) * L, v = ((j + 0.5) / ny - 0.5) * W;
                term.parts.push_back({s.x1 + u * c - v * sn, s.y1 + u * sn + v * c, 1.0 / n, whole, hu * c, hu * sn, -hv * sn, hv * c});
            }
    }
    return term;
}

struct Quantity {
    int code = 0;
    bool group = false;
    // Per member substance: its sources and the divisor that turns mg/m³ into the maximised sum.
    struct Member {
        int code;
        double gdk;
        std::vector<SourceTerm> terms;
    };
    std::vector<Member> members;
    double koefPoten = 1;
};

// Wind from bearing θ (clockwise from north); the plume goes the other way.
void downwind(double northAngleDeg, double theta, double& dx, double& dy)
{
    const double phi = (northAngleDeg - (theta + 180)) * std::numbers::pi / 180;
    dx = std::cos(phi);
    dy = std::sin(phi);
}

double bearingFrom(double northAngleDeg, double sx, double sy, double rx, double ry)
{
    const double phi = std::atan2(ry - sy, rx - sx) * 180 / std::numbers::pi; // downwind, maths angle
    double theta = northAngleDeg - phi - 180;
    theta = std::fmod(theta, 360);
    if (theta < 0) theta += 360;
    return theta;
}

struct Receptor {
    int kind, site;
    double x, y;
};

// The piece of a line or an area a part stands for (half-axes; zero for a point).
struct Piece {
    double ax = 0, ay = 0, bx = 0, by = 0;
};

// Near a receptor a piece is cut until it is at most this share of its distance from it, so
// that the narrow near part of a plume is summed as finely as the far part (at most kCutDepth
// halvings, within the receptor's budget of parts).
constexpr double kFineness = 0.15;
// The direction search stops when no stretch of directions can be better than this share above
// the best found; "just before" a sector edge is this many degrees before it.
constexpr double kSearchTolerance = 1e-4;
constexpr double kEdgeSide = 1e-7;
constexpr size_t kSearchSteps = 20000; // a guard only: the search ends long before
constexpr int kCutDepth = 8;

bool coarseFor(const Piece& c, double x, double y, double rx, double ry)
{
    const double size = 2 * std::max(std::hypot(c.ax, c.ay), std::hypot(c.bx, c.by));
    return size > 0 && size > kFineness * std::hypot(rx - x, ry - y);
}

// The parts of every member for one receptor, the pieces near it cut finer. False (and `local`
// untouched) when no piece is too coarse for it: the shared parts serve as they are.
bool refineNear(const std::vector<PartArrays>& base, const std::vector<std::vector<Piece>>& pieces, double rx, double ry, size_t budget,
                std::vector<PartArrays>& local)
{
    bool any = false;
    for (size_t m = 0; m < base.size() && !any; ++m)
        for (size_t k = 0; k < base[m].size() && !any; ++k) any = coarseFor(pieces[m][k], base[m].x[k], base[m].y[k], rx, ry);
    if (!any) return false;
    local.assign(base.size(), PartArrays{});
    for (size_t m = 0; m < base.size(); ++m) {
        const PartArrays& b = base[m];
        PartArrays& o = local[m];
        const size_t speeds = b.Cmu.size();
        o.Cmu.resize(speeds);
        o.invXmu.resize(speeds);
        auto add = [&](size_t k, double x, double y, double weight) {
            o.x.push_back(x);
            o.y.push_back(y);
            o.H.push_back(b.H[k]);
            o.dusty.push_back(b.dusty[k]);
            o.source.push_back(b.source[k]);
            for (size_t si = 0; si < speeds; ++si) {
                o.Cmu[si].push_back(b.Cmu[si][k] * weight);
                o.invXmu[si].push_back(b.invXmu[si][k]);
            }
        };
        auto cut = [&](auto& self, size_t k, double x, double y, const Piece& c, double weight, int depth) -> void {
            const bool area = c.bx != 0 || c.by != 0;
            const size_t more = area ? 3 : 1;
            if (depth >= kCutDepth || budget < more || !coarseFor(c, x, y, rx, ry)) {
                add(k, x, y, weight);
                return;
            }
            budget -= more;
            const Piece h{c.ax / 2, c.ay / 2, c.bx / 2, c.by / 2};
            if (!area) {
                self(self, k, x - h.ax, y - h.ay, h, weight / 2, depth + 1);
                self(self, k, x + h.ax, y + h.ay, h, weight / 2, depth + 1);
                return;
            }
            for (int sa = -1; sa <= 1; sa += 2)
                for (int sb = -1; sb <= 1; sb += 2) self(self, k, x + sa * h.ax + sb * h.bx, y + sa * h.ay + sb * h.by, h, weight / 4, depth + 1);
        };
        for (size_t k = 0; k < b.size(); ++k) cut(cut, k, b.x[k], b.y[k], pieces[m][k], 1, 0);
        o.prepare();
    }
    return true;
}

std::string shortNumber(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

} // namespace

void calculate(const Task& t, const std::function<void(int)>& progress, std::vector<std::string>& log, const ResultSink& sink)
{
    // Which substances: those listed for the calculation, or all emitted.
    std::vector<int> codes = t.calcSubstances;
    if (codes.empty()) {
        std::set<int> all;
        for (const Emission& e : t.emissions) all.insert(e.code);
        codes.assign(all.begin(), all.end());
    }
    std::map<std::pair<int, int>, const EmissionSource*> sourceByKey;
    for (const EmissionSource& s : t.sources) sourceByKey[{s.site, s.id}] = &s;
    auto termsOf = [&](int code) {
        std::vector<SourceTerm> terms;
        for (const Emission& e : t.emissions) {
            if (e.code != code) continue;
            auto it = sourceByKey.find({e.site, e.source});
            if (it == sourceByKey.end()) continue;
            const auto sub = t.substances.find(code);
            const double F = e.koef > 0 ? e.koef : (sub != t.substances.end() && sub->second.koef > 0 ? sub->second.koef : 1);
            terms.push_back(buildTerm(t, *it->second, e, F));
        }
        return terms;
    };
    auto gdkOf = [&](int code) {
        const auto it = t.substances.find(code);
        return it != t.substances.end() && it->second.gdk > 0 ? it->second.gdk : 1.0;
    };
    // The method's criterion of whether the calculation is worth doing: M/ГДК > Φ, M the total
    // emission (each source at its largest listed emission), Φ = 0.01·H̄ above 10 m, else 0.1,
    // H̄ the emission-weighted mean height.
    for (int code : codes) {
        double M = 0, MH = 0;
        for (const Emission& e : t.emissions) {
            if (e.code != code) continue;
            const auto it = sourceByKey.find({e.site, e.source});
            if (it == sourceByKey.end()) continue;
            double most = 0;
            for (int k = 0; k < 10; ++k) most = std::max(most, e.given[k] ? e.gs[k] : e.gs[0]);
            M += most;
            MH += most * it->second->height;
        }
        const double H = M > 0 ? MH / M : 0, phi = H > 10 ? 0.01 * H : 0.1, ratio = M / gdkOf(code);
        log.push_back("substance " + std::to_string(code) + ": M/ГДК = " + shortNumber(ratio) + " (M = " + shortNumber(M) +
                      " g/s), Φ = " + shortNumber(phi) + " (H̄ = " + shortNumber(H) + " m): " +
                      (ratio > phi ? "M/ГДК > Φ, the calculation is expedient" : "M/ГДК ≤ Φ, the calculation is not expedient"));
    }
    std::vector<Quantity> quantities;
    for (int code : codes) {
        Quantity q;
        q.code = code;
        q.members.push_back({code, gdkOf(code), termsOf(code)});
        quantities.push_back(std::move(q));
    }
    for (int gid : t.calcGroups) {
        const auto g = std::find_if(t.groups.begin(), t.groups.end(), [&](const Group& x) { return x.id == gid; });
        if (g == t.groups.end()) {
            log.push_back("group " + std::to_string(gid) + " is not in gr_summ.dbf: not computed");
            continue;
        }
        Quantity q;
        q.code = gid;
        q.group = true;
        q.koefPoten = g->koefPoten;
        for (int m : g->members) q.members.push_back({m, gdkOf(m), termsOf(m)});
        quantities.push_back(std::move(q));
    }

    std::vector<Receptor> receptors;
    for (const CalcSite& c : t.sites) {
        const double a = c.angle * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
        const long nu = long(nodesAlong(c.length, c.dx)), nv = long(nodesAlong(c.width, c.dy)); // within the task's node cap
        for (long i = 0; i < nu; ++i)
            for (long j = 0; j < nv; ++j) {
                const double u = -c.length / 2 + double(i) * c.dx, v = -c.width / 2 + double(j) * c.dy;
                receptors.push_back({0, c.id, c.x + u * ca - v * sa, c.y + u * sa + v * ca});
            }
    }
    for (const Point& p : t.points) receptors.push_back({2, 0, p.x, p.y});

    const size_t total = quantities.size() * receptors.size();
    std::atomic<size_t> done{0};
    std::mutex progressLock;
    int lastPercent = -1;
    for (const Quantity& q : quantities) {
        // Speeds: the task's, or around the weighted dangerous speed.
        double sumCm = 0, sumCmUm = 0, bound = 0;
        for (const auto& m : q.members)
            for (const SourceTerm& term : m.terms)
                for (const Part& p : term.parts) {
                    const double cm = p.max.Cm * p.share * emissionAt(*term.emission, p.max.um);
                    sumCm += cm;
                    sumCmUm += cm * p.max.um;
                    bound += cm / m.gdk;
                }
        if (q.group) bound /= q.koefPoten;
        if (t.settings.worthy && bound < t.settings.worthyPercent / 100) {
            log.push_back((q.group ? "group " : "substance ") + std::to_string(q.code) + ": the upper bound " + std::to_string(bound) +
                          " ГДК is below the expediency threshold of " + std::to_string(t.settings.worthyPercent) + " %: not computed");
            done += receptors.size();
            continue;
        }
        const double umc = sumCm > 0 ? sumCmUm / sumCm : 0.5;
        std::vector<double> speeds = t.speeds;
        for (double f : t.speedFactors) speeds.push_back(f * umc);
        if (speeds.empty()) speeds = {0.5, 0.5 * umc, umc, 1.5 * umc, t.windMax};
        for (double& u : speeds) u = std::clamp(u, 0.5, t.windMax);
        std::sort(speeds.begin(), speeds.end());
        speeds.erase(std::unique(speeds.begin(), speeds.end()), speeds.end());

        // Everything that does not depend on the receptor, once per (part, speed).
        std::vector<PartArrays> arrays(q.members.size());
        std::vector<std::vector<Piece>> pieces(q.members.size());
        std::set<std::tuple<int, double, double>> anchors; // per source, not per part
        size_t partCount = 0;
        for (size_t mi = 0; mi < q.members.size(); ++mi) {
            PartArrays& pa = arrays[mi];
            pa.Cmu.resize(speeds.size());
            pa.invXmu.resize(speeds.size());
            for (const SourceTerm& term : q.members[mi].terms) {
                anchors.insert({term.id, term.cx, term.cy});
                partCount += term.parts.size();
                for (const Part& p : term.parts) {
                    pieces[mi].push_back({p.ax, p.ay, p.bx, p.by});
                    pa.x.push_back(p.x);
                    pa.y.push_back(p.y);
                    pa.H.push_back(p.max.H);
                    pa.dusty.push_back(term.F > 1.5 ? 1 : 0);
                    pa.source.push_back(term.id);
                    for (size_t si = 0; si < speeds.size(); ++si) {
                        const double k = speeds[si] / p.max.um;
                        pa.Cmu[si].push_back(ond86::r(k) * p.max.Cm * p.share * emissionAt(*term.emission, speeds[si]));
                        pa.invXmu[si].push_back(1 / (ond86::p(k) * p.max.xm));
                    }
                }
            }
            pa.prepare(); // the vector loop's copy
        }

        std::vector<double> baseDirs;
        if (t.fixedDir) baseDirs.push_back(t.fixDir);
        else
            for (double d = 0; d < 360 - 1e-9; d += t.dirStep) baseDirs.push_back(d);
        // The search: the step's directions, the bearing from every source, and, where the
        // background changes with the wind's sector, both sides of every sector edge (the maximum
        // may sit at an edge); then every stretch between them whose upper bound is above the best
        // so far is halved until none is (branch and bound), so the maximum over the directions
        // is found within kSearchTolerance for any number of sources.
        const bool search = t.settings.dangerousSector && !t.fixedDir;
        std::vector<const Background*> backgroundOf(q.members.size(), nullptr);
        bool bySector = false;
        if (t.withBackground)
            for (size_t m = 0; m < q.members.size(); ++m) {
                const auto it = t.background.find(q.members[m].code);
                if (it == t.background.end()) continue;
                backgroundOf[m] = &it->second;
                bySector = bySector || speeds.back() > 2;
            }
        std::vector<double> fixedCandidates = baseDirs;
        if (search && bySector)
            for (int k = 0; k < 8; ++k) {
                const double edge = 22.5 + 45 * k;
                fixedCandidates.push_back(edge);
                fixedCandidates.push_back(edge - kEdgeSide);
            }
        {
            const std::string what = (q.group ? "group " : "substance ") + std::to_string(q.code);
            std::string line = what + ": " + std::to_string(anchors.size()) + " sources in " + std::to_string(partCount) +
                               " parts; candidate directions: " + std::to_string(baseDirs.size()) + " by the step";
            if (search)
                line += " + " + std::to_string(anchors.size()) + " toward the sources + " + std::to_string(fixedCandidates.size() - baseDirs.size()) +
                        " at the background's sector edges, refined by bounds";
            log.push_back(line);
        }
        const size_t refineBudget = 16 * size_t(std::max(1, t.settings.maxParts));

        // Receptors go block by block: the threads share a block, and its results go to the sink
        // before the next, so a large grid is never held in memory.
        constexpr size_t kBlock = size_t(1) << 16;
        std::vector<Result> part(std::min(receptors.size(), kBlock));
        size_t blockStart = 0;
        auto work = [&](size_t from, size_t to) {
            const size_t nm = q.members.size();
            std::vector<double> plantOf(nm), boundOf(nm);
            std::vector<PartArrays> local;
            for (size_t ri = from; ri < to; ++ri) {
                const Receptor& rc = receptors[ri];
                const std::vector<PartArrays>& use = refineNear(arrays, pieces, rc.x, rc.y, refineBudget, local) ? local : arrays;
                // The quantity from each member's plant in ГДК fractions: the plant's sum and the
                // background, each member's reduced by its own plant when it already holds it.
                auto totalOf = [&](const std::vector<double>& plant, int sector, double& bg) {
                    double sum = 0;
                    bg = 0;
                    for (size_t m = 0; m < nm; ++m) {
                        sum += plant[m];
                        const Background* b = backgroundOf[m];
                        if (!b) continue;
                        double cf = sector < 0 ? b->calm : b->sector[sector];
                        if (b->includesPlant && cf > 0) cf = plant[m] <= 2 * cf ? cf * (1 - 0.4 * plant[m] / cf) : 0.2 * cf;
                        bg += cf;
                    }
                    if (q.group) {
                        sum /= q.koefPoten;
                        bg /= q.koefPoten;
                    }
                    return sum + bg;
                };
                // The background's sector for the wind from θ (-1: the calm value, u ≤ 2 m/s); a
                // direction on an edge takes the clockwise sector.
                auto sectorOf = [&](double theta, double u) {
                    if (u <= 2) return -1;
                    double th = std::fmod(theta, 360);
                    if (th < 0) th += 360;
                    return int(std::floor((th + 22.5) / 45)) % 8;
                };
                double best = -1, bestDir = 0, bestU = speeds.front(), bestBg = 0;
                auto consider = [&](double theta, size_t si) {
                    double dxw, dyw;
                    downwind(t.northAngle, theta, dxw, dyw);
                    for (size_t m = 0; m < nm; ++m) plantOf[m] = sumAt(use[m], si, speeds[si], rc.x, rc.y, dxw, dyw) / q.members[m].gdk;
                    double bg = 0;
                    const double v = totalOf(plantOf, sectorOf(theta, speeds[si]), bg);
                    if (v > best) {
                        best = v;
                        bestDir = theta;
                        bestU = speeds[si];
                        bestBg = bg;
                    }
                };
                std::vector<double> dirs = fixedCandidates;
                if (search) {
                    for (const auto& [id, sx, sy] : anchors)
                        if (sx != rc.x || sy != rc.y) dirs.push_back(bearingFrom(t.northAngle, sx, sy, rc.x, rc.y));
                    for (double& d : dirs) {
                        d = std::fmod(d, 360);
                        if (d < 0) d += 360;
                    }
                    std::sort(dirs.begin(), dirs.end());
                    dirs.erase(std::unique(dirs.begin(), dirs.end()), dirs.end());
                }
                for (double d : dirs)
                    for (size_t si = 0; si < speeds.size(); ++si) consider(d, si);
                if (search) {
                    // The upper bound over the directions from a to b (b − a below 180°) at one speed.
                    auto boundOver = [&](double a, double b, size_t si) {
                        const double mid = (a + b) / 2, half = (b - a) / 2 * std::numbers::pi / 180;
                        double dxw, dyw;
                        downwind(t.northAngle, mid, dxw, dyw);
                        const double ch = std::cos(half), sh = std::sin(half);
                        for (size_t m = 0; m < nm; ++m) boundOf[m] = boundAt(use[m], si, speeds[si], rc.x, rc.y, dxw, dyw, ch, sh) / q.members[m].gdk;
                        double bg = 0;
                        return totalOf(boundOf, sectorOf(mid, speeds[si]), bg) * (1 + 1e-5); // single precision's margin
                    };
                    struct Stretch {
                        double bound, a, b;
                        size_t si;
                        bool operator<(const Stretch& o) const { return bound < o.bound; }
                    };
                    std::priority_queue<Stretch> open;
                    auto worth = [&](double bound) { return bound > best + kSearchTolerance * std::fabs(best) + 1e-300; };
                    auto offer = [&](double a, double b, size_t si) {
                        if (b - a <= 1e-9) return;
                        const int count = int(std::ceil((b - a) / 45)); // a bound wants less than 90°
                        for (int k = 0; k < count; ++k) {
                            const double from = a + (b - a) * k / count, upto = k + 1 == count ? b : a + (b - a) * (k + 1) / count;
                            const double ub = boundOver(from, upto, si);
                            if (worth(ub)) open.push({ub, from, upto, si});
                        }
                    };
                    for (size_t si = 0; si < speeds.size(); ++si)
                        for (size_t k = 0; k < dirs.size(); ++k) offer(dirs[k], k + 1 < dirs.size() ? dirs[k + 1] : dirs.front() + 360, si);
                    // Best first: the stretch with the highest bound is halved, its middle tried.
                    for (size_t steps = 0; !open.empty() && steps < kSearchSteps; ++steps) {
                        const Stretch top = open.top();
                        open.pop();
                        if (!worth(top.bound)) break;
                        const double mid = (top.a + top.b) / 2;
                        consider(mid, top.si);
                        if (top.b - top.a < 1e-6) continue;
                        offer(top.a, mid, top.si);
                        offer(mid, top.b, top.si);
                    }
                }
                Result res;
                res.kind = rc.kind;
                res.site = rc.site;
                res.code = q.code;
                res.group = q.group;
                res.x = rc.x;
                res.y = rc.y;
                res.gdk = std::max(0.0, best);
                res.mg = q.group ? 0 : res.gdk * q.members.front().gdk;
                res.direction = std::fmod(std::fmod(bestDir, 360) + 360, 360);
                res.speed = bestU;
                res.background = bestBg;
                // Contributions at the maximum, per source.
                if (t.maxContrib > 0) {
                    double dxw, dyw;
                    downwind(t.northAngle, bestDir, dxw, dyw);
                    const size_t si = size_t(std::find(speeds.begin(), speeds.end(), bestU) - speeds.begin());
                    std::map<int, double> bySource;
                    double sum = 0;
                    for (size_t m = 0; m < use.size(); ++m) {
                        std::vector<double> each(use[m].size());
                        sumAt(use[m], si, bestU, rc.x, rc.y, dxw, dyw, each.data());
                        for (size_t k = 0; k < each.size(); ++k) {
                            const double c = each[k] / q.members[m].gdk;
                            bySource[use[m].source[k]] += c;
                            sum += c;
                        }
                    }
                    std::vector<std::pair<int, double>> shares;
                    if (sum > 0)
                        for (const auto& [src, c] : bySource)
                            if (c > 0) shares.emplace_back(src, 100 * c / sum);
                    std::sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) {
                        return a.second != b.second ? a.second > b.second : a.first < b.first;
                    });
                    if (shares.size() > size_t(t.maxContrib)) shares.resize(size_t(t.maxContrib));
                    res.contributions = shares;
                }
                part[ri - blockStart] = std::move(res);
                const size_t now = ++done;
                if (progress && total > 0) {
                    const int percent = int(100 * now / total);
                    std::lock_guard<std::mutex> lock(progressLock);
                    if (percent != lastPercent) {
                        lastPercent = percent;
                        progress(percent);
                    }
                }
            }
        };
        for (; blockStart < receptors.size(); blockStart += kBlock) {
            const size_t blockEnd = std::min(receptors.size(), blockStart + kBlock), count = blockEnd - blockStart;
            // A worker's failure is kept and thrown here, never left to end the process.
            std::exception_ptr failure;
            std::mutex failureLock;
            auto guarded = [&](size_t from, size_t to) {
                try {
                    work(from, to);
                } catch (...) {
                    std::lock_guard<std::mutex> lock(failureLock);
                    if (!failure) failure = std::current_exception();
                }
            };
            const size_t threads = std::max<size_t>(1, std::min<size_t>(std::thread::hardware_concurrency(), count / 64 + 1));
            std::vector<std::thread> pool;
            const size_t chunk = (count + threads - 1) / threads;
            try {
                for (size_t k = 0; k < threads; ++k) {
                    const size_t from = blockStart + k * chunk, to = std::min(blockEnd, from + chunk);
                    if (from < to) pool.emplace_back(guarded, from, to);
                }
            } catch (...) {
                for (std::thread& th : pool) th.join();
                throw;
            }
            for (std::thread& th : pool) th.join();
            if (failure) std::rethrow_exception(failure);
            for (size_t k = 0; k < count; ++k) sink(part[k]);
        }
    }
    if (progress) progress(100);
}

std::vector<Result> calculate(const Task& t, const std::function<void(int)>& progress, std::vector<std::string>& log)
{
    std::vector<Result> results;
    calculate(t, progress, log, [&](const Result& r) { results.push_back(r); });
    return results;
}

std::vector<std::string> resultRecord(const Result& r)
{
    auto num = [](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.9g", v);
        return std::string(buf);
    };
    std::vector<std::string> rec(35);
    rec[0] = std::to_string(r.kind);
    rec[1] = std::to_string(r.site);
    rec[2] = std::to_string(r.code);
    rec[3] = num(r.x);
    rec[4] = num(r.y);
    rec[7] = "0";
    if (!r.group) rec[8] = num(r.mg);
    rec[9] = num(r.gdk);
    rec[10] = num(r.direction);
    rec[11] = num(r.speed);
    rec[12] = num(r.background);
    const int slots[5] = {13, 18, 23, 28, 33};
    for (size_t k = 0; k < r.contributions.size() && k < 5; ++k) {
        rec[size_t(slots[k])] = std::to_string(r.contributions[k].first);
        rec[size_t(slots[k] + 1)] = num(r.contributions[k].second);
    }
    return rec;
}

} // namespace dispex
