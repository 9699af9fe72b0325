/*
 * Builds a Task from a folder of dBASE tables and an INI settings file. readSettings runs first
 * because MaxParts sets how many parts area and line sources count for. loadTask then reads each
 * table through Reader, which checks the field count, turns text into range-checked numbers and
 * throws errors naming the file, record and field. The order matters: site frames and the
 * calc-site list place and filter the sources, and the sources set the parts summed over
 * sostav.dbf. Calculation sites, points, results and parts are checked against the limits before
 * the task is returned.
 */
#include "task.h"

#include "dbfio.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <stdexcept>

namespace dispex {
namespace {

// Up to ten significant digits, used only in error messages.
std::string show(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

struct Reader {
    std::string file;
    DbfTable table;

    // Having fieldsNeeded fields ensures the later 1-based field numbers up to that count are in
    // range.
    Reader(const std::string& folder, const std::string& name, size_t fieldsNeeded) : file(name)
    {
        table = readDbf(folder + "/" + name);
        if (table.fields.size() < fieldsNeeded)
            throw std::runtime_error(name + ": " + std::to_string(table.fields.size()) + " fields, at least " +
                                     std::to_string(fieldsNeeded) + " are needed");
    }
    // "file, record r, field f (NAME): what", with the record's number in the file.
    [[noreturn]] void fail(size_t rec, size_t field, const std::string& what) const
    {
        // Reports the file's own record number from table.numbers, not the index rec.
        throw std::runtime_error(file + ", record " + std::to_string(table.numbers[rec]) + ", field " + std::to_string(field) + " (" +
                                 table.fields[field - 1].name + "): " + what);
    }
    // Field numbers here are 1-based.
    std::string text(size_t rec, size_t field) const { return table.text(rec, field - 1); }
    bool empty(size_t rec, size_t field) const { return text(rec, field).empty(); }
    // A comma counts as the decimal point, so "1,5" gives 1.5; an empty field gives the fallback,
    // and trailing text, inf or nan fails.
    double number(size_t rec, size_t field, double fallback = 0) const
    {
        const std::string t = text(rec, field);
        if (t.empty()) return fallback;
        std::string s = t;
        for (char& c : s)
            if (c == ',') c = '.';
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) fail(rec, field, "\"" + t + "\" is not a number");
        return v;
    }
    // A number within [lo, hi].
    double within(size_t rec, size_t field, double lo, double hi, double fallback = 0) const
    {
        const double v = number(rec, field, fallback);
        // An empty field's fallback is range-checked too.
        if (v < lo || v > hi) fail(rec, field, show(v) + " is outside " + show(lo) + " … " + show(hi));
        return v;
    }
    double coordinate(size_t rec, size_t field) const { return within(rec, field, -limits::kCoordinate, limits::kCoordinate); }
    int integer(size_t rec, size_t field, int fallback = 0) const
    {
        const double v = number(rec, field, fallback);
        // Bounding |v| by 2e9 keeps lround within int; halves round away from zero, so 2.5 gives
        // 3.
        if (std::fabs(v) > 2e9) fail(rec, field, show(v) + " is not a valid number here");
        return int(std::lround(v));
    }
    size_t size() const { return table.size(); }
};

// The settling coefficient F: empty or 0 means "not given", otherwise 1 … 3.
double settling(const Reader& r, size_t rec, size_t field)
{
    // 0 passes as "not given", while 0.5 or 3.5 fails.
    const double F = r.number(rec, field, 0);
    if (F != 0 && (F < 1 || F > 3)) r.fail(rec, field, "the settling coefficient " + show(F) + " is outside 1 … 3");
    return F;
}

Settings readSettings(const std::string& path)
{
    Settings s;
    // If the file cannot be opened, the loop never runs and the defaults of Settings are returned.
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            // Without a closing ']', the rest of the line becomes the section name.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        auto bad = [&](const std::string& what) {
            return std::runtime_error("dispex.ini, [" + section + "] " + key + " = " + value + ": " + what);
        };
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        // Text after the number is accepted here, e.g. "1 ; note" reads as 1.
        const bool numeric = end != value.c_str() && std::isfinite(v);
        // A choice among whole numbers lo … hi.
        auto choice = [&](int lo, int hi) {
            // Rejects fractions such as 1.5, as well as non-numeric values.
            if (!numeric || v < lo || v > hi || v != std::floor(v))
                throw bad("must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return int(v);
        };
        if (section == "Calculation") {
            // The flags are set only by exactly 1; anything else, including text, clears them, and
            // unknown keys and sections are ignored.
            if (key == "DangerousSector") s.dangerousSector = numeric && v == 1;
            else if (key == "Mouth") s.mouth = choice(0, 1);
            else if (key == "Worthy") s.worthy = numeric && v == 1;
            else if (key == "WorthyConst") {
                if (!numeric || v < 0 || v > 100) throw bad("must be a percentage from 0 to 100");
                s.worthyPercent = v;
            } else if (key == "MaxParts") s.maxParts = choice(limits::kMinSplit, limits::kMaxSplit);
        } else if (section == "Map") {
            if (key == "Format") s.mapFormat = choice(0, 1);
            else if (key == "Mark") s.mark = numeric && v == 1;
            else if (key == "Details") s.details = numeric && v == 1;
            else if (key == "Zone") s.zone = numeric && v == 1;
        }
    }
    return s;
}

} // namespace

Task loadTask(const std::string& folder, const std::string& ini)
{
    Task t;
    t.settings = readSettings(ini);

    // Only the first record is used, and empty fields take the defaults given.
    const Reader city(folder, "city.dbf", 17);
    if (city.size() == 0) throw std::runtime_error("city.dbf: no record");
    t.tempMax = city.within(0, 3, -100, 100, 25);
    t.windMax = city.within(0, 5, 0, 100, 7);
    t.A = city.within(0, 6, 0, 1000, 200);
    t.northAngle = city.within(0, 7, -360, 720, 90);
    // The 0.5 m/s floor applies after the 0 … 100 range check.
    if (t.windMax < 0.5) t.windMax = 0.5;

    struct SiteFrame {
        double x, y, angle;
    };
    std::map<int, SiteFrame> frames;
    const Reader sites(folder, "prom_pl.dbf", 6);
    for (size_t r = 0; r < sites.size(); ++r)
        frames[sites.integer(r, 2)] = {sites.coordinate(r, 4), sites.coordinate(r, 5), sites.within(r, 6, -360, 720)};

    std::set<int> calcSites;
    const Reader fr2(folder, "f_r2.dbf", 2);
    for (size_t r = 0; r < fr2.size(); ++r) calcSites.insert(fr2.integer(r, 2));

    const Reader src(folder, "istochn.dbf", 15);
    std::map<std::pair<int, int>, double> partsOf; // parts a source is split into, at most
    for (size_t r = 0; r < src.size(); ++r) {
        EmissionSource s;
        s.site = src.integer(r, 2);
        s.id = src.integer(r, 3);
        // An empty f_r2.dbf keeps the sources of every site.
        if (!calcSites.empty() && !calcSites.count(s.site)) continue;
        // An empty field gives 444, a point; 555 is a line, 666 a mouth, and any other value
        // passes the area checks below.
        s.modelAngle = src.within(r, 5, -1e6, 1e6, 444);
        s.relief = src.within(r, 6, -100, 100, 1);
        // A source of an unknown site uses the origin frame with no rotation.
        const SiteFrame f = frames.count(s.site) ? frames[s.site] : SiteFrame{0, 0, 0};
        // Rotates by the site angle and then shifts to the site origin; e.g. at 90° the local (10,
        // 0) maps to (f.x, f.y + 10).
        const double a = f.angle * M_PI / 180, c = std::cos(a), sn = std::sin(a);
        auto toCity = [&](double x, double y, double& ox, double& oy) {
            ox = f.x + x * c - y * sn;
            oy = f.y + x * sn + y * c;
        };
        const double x1 = src.coordinate(r, 7), y1 = src.coordinate(r, 8), x2 = src.coordinate(r, 9), y2 = src.coordinate(r, 10);
        toCity(x1, y1, s.x1, s.y1);
        const bool point = s.modelAngle == 444, line = s.modelAngle == 555, mouth = s.modelAngle == 666;
        if (line) toCity(x2, y2, s.x2, s.y2);
        else {
            // Only a line's second point is a position; for the other kinds x2 and y2 are sizes
            // and are not transformed.
            s.x2 = x2; // extents of a mouth or an area stay extents
            s.y2 = y2;
        }
        s.siteAngle = f.angle;
        s.height = src.within(r, 11, 0, limits::kHeight);
        s.diameterOrSpeed = src.number(r, 12);
        s.volume = src.within(r, 13, 0, limits::kVolume);
        s.temp = src.within(r, 14, -100, 2000);
        // A point source's exit speed comes from its volume through the diameter; a line's parts
        // are cold with the exit speed given (0: very low); an area's cells use a diameter when given.
        const double d = s.diameterOrSpeed;
        // A zero diameter is allowed only when the volume is also 0.
        if (point && (d < 0 || d > limits::kDiameter || (d == 0 && s.volume > 0)))
            src.fail(r, 12, "the diameter " + show(d) + " of a point source must be above 0 and at most " + show(limits::kDiameter) + " m");
        if (line && (d < 0 || d > 1000)) src.fail(r, 12, "the exit speed " + show(d) + " of a linear source must be 0 to 1000 m/s");
        if (!point && !line && (d < 0 || d > limits::kDiameter))
            src.fail(r, 12, "the diameter " + show(d) + " must be 0 (none) to " + show(limits::kDiameter) + " m");
        if (mouth && s.x2 <= 0) src.fail(r, 9, "the mouth's length must be above 0");
        if (mouth && s.y2 <= 0) src.fail(r, 10, "the mouth's width must be above 0");
        if (!point && !line && !mouth && s.x2 < 0) src.fail(r, 9, "a negative length");
        if (!point && !line && !mouth && s.y2 < 0) src.fail(r, 10, "a negative width");
        // Points and mouths count as one part; every other kind counts as MaxParts.
        partsOf[{s.site, s.id}] = point || mouth ? 1 : t.settings.maxParts;
        t.sources.push_back(s);
    }

    double parts = 0;
    const Reader sost(folder, "sostav.dbf", 16);
    for (size_t r = 0; r < sost.size(); ++r) {
        Emission e;
        e.site = sost.integer(r, 2);
        e.source = sost.integer(r, 3);
        e.code = sost.integer(r, 4);
        e.koef = settling(sost, r, 5);
        for (int k = 0; k < 10; ++k) {
            e.given[k] = !sost.empty(r, size_t(6 + k));
            // given tells an empty field from an explicit 0, since within() returns 0 for both.
            e.gs[k] = sost.within(r, size_t(6 + k), 0, 1e9, 0);
        }
        const auto it = partsOf.find({e.site, e.source});
        // Parts add up per emission record, so a source with three substances counts three times;
        // emissions of filtered-out sources add nothing.
        if (it != partsOf.end()) parts += it->second;
        t.emissions.push_back(e);
    }

    const Reader subst(folder, "substan.dbf", 4);
    for (size_t r = 0; r < subst.size(); ++r) {
        Substance s;
        s.code = subst.integer(r, 1);
        s.gdk = subst.within(r, 3, 0, 1e9, 0);
        s.koef = settling(subst, r, 4);
        // A repeated code keeps the last record.
        t.substances[s.code] = s;
    }

    const Reader groups(folder, "gr_summ.dbf", 12);
    for (size_t r = 0; r < groups.size(); ++r) {
        Group g;
        g.id = groups.integer(r, 1);
        for (size_t k = 2; k <= 11; ++k)
            if (groups.integer(r, k) > 0) g.members.push_back(groups.integer(r, k));
        g.koefPoten = groups.within(r, 12, -1e6, 1e6, 1);
        // An empty field gives 1 by fallback, and a value of 0 or below is also replaced by 1.
        if (g.koefPoten <= 0) g.koefPoten = 1;
        t.groups.push_back(g);
    }

    const Reader fon(folder, "fon.dbf", 14);
    for (size_t r = 0; r < fon.size(); ++r) {
        Background b;
        b.code = fon.integer(r, 2);
        b.includesPlant = fon.text(r, 3) == "1";
        b.calm = fon.within(r, 6, 0, 1e6, 0);
        // An empty sector takes the calm value.
        for (int k = 0; k < 8; ++k) b.sector[k] = fon.within(r, size_t(7 + k), 0, 1e6, b.calm);
        t.background[b.code] = b;
    }

    const Reader fr1(folder, "f_r1.dbf", 17);
    // Only the first record counts; with none, the Task defaults stand.
    if (fr1.size() > 0) {
        t.withBackground = fr1.text(0, 3) == "1";
        // Clamped to 0 … 5, and an empty field gives 5.
        t.maxContrib = std::min(5, std::max(0, fr1.integer(0, 4, 5)));
        for (size_t k = 6; k <= 10; ++k)
            if (!fr1.empty(0, k)) t.speeds.push_back(fr1.within(0, k, 0, 100));
        for (size_t k = 11; k <= 15; ++k)
            if (!fr1.empty(0, k)) t.speedFactors.push_back(fr1.within(0, k, 0, 100));
        t.dirStep = fr1.number(0, 16, 0);
        // 0 or empty means a 10° step.
        if (t.dirStep == 0) t.dirStep = 10; // not given
        else if (t.dirStep < limits::kMinDirStep || t.dirStep > 360)
            fr1.fail(0, 16, "the direction step " + show(t.dirStep) + " must be from " + show(limits::kMinDirStep) + " to 360 degrees");
        // A fixed direction is set by the field being filled; an empty field leaves fixDir at 0.
        t.fixedDir = !fr1.empty(0, 17);
        t.fixDir = fr1.within(0, 17, 0, 360, 0);
    }
    const Reader fr3(folder, "f_r3.dbf", 1);
    for (size_t r = 0; r < fr3.size(); ++r) t.calcSubstances.push_back(fr3.integer(r, 1));
    const Reader fr4(folder, "f_r4.dbf", 1);
    for (size_t r = 0; r < fr4.size(); ++r) t.calcGroups.push_back(fr4.integer(r, 1));

    double nodes = 0;
    std::set<int> siteIds;
    const Reader fr5(folder, "f_r5.dbf", 9);
    for (size_t r = 0; r < fr5.size(); ++r) {
        CalcSite c;
        c.id = fr5.integer(r, 1);
        if (!siteIds.insert(c.id).second) fr5.fail(r, 1, "the calculation site " + std::to_string(c.id) + " is listed twice");
        c.x = fr5.coordinate(r, 2);
        c.y = fr5.coordinate(r, 3);
        c.length = fr5.number(r, 4);
        c.width = fr5.number(r, 5);
        c.angle = fr5.within(r, 6, -360, 720);
        c.dx = fr5.number(r, 7);
        c.dy = fr5.number(r, 8);
        c.zone = fr5.integer(r, 9);
        const std::string where = "f_r5.dbf, record " + std::to_string(fr5.table.numbers[r]);
        // These fields are read with number(), not within(), so their ranges are checked here with
        // a shared message.
        if (c.dx <= 0 || c.dy <= 0) throw std::runtime_error(where + ", field 7/8: the grid steps must be positive");
        if (c.length < 0 || c.width < 0) throw std::runtime_error(where + ", field 4/5: a negative size");
        if (c.length > 2 * limits::kCoordinate || c.width > 2 * limits::kCoordinate)
            throw std::runtime_error(where + ", field 4/5: a site larger than " + show(2 * limits::kCoordinate) + " m");
        // The node count is kept in double and checked as it grows, so the site that passes the
        // cap is the one named.
        const double n = nodesAlong(c.length, c.dx) * nodesAlong(c.width, c.dy);
        nodes += n;
        if (nodes > limits::kNodes)
            throw std::runtime_error(where + ": " + show(n) + " nodes bring the task past its " + show(limits::kNodes) + " nodes");
        t.sites.push_back(c);
    }
    const Reader fr51(folder, "f_r51.dbf", 4);
    for (size_t r = 0; r < fr51.size(); ++r)
        t.points.push_back({fr51.integer(r, 1), fr51.coordinate(r, 2), fr51.coordinate(r, 3), fr51.integer(r, 4)});
    // The points count as nodes under the same cap.
    nodes += double(t.points.size());
    if (nodes > limits::kNodes) throw std::runtime_error("f_r51.dbf: the points bring the task past its " + show(limits::kNodes) + " nodes");

    // The work of the task: results to write and parts to sum at every receptor.
    std::set<int> quantities(t.calcSubstances.begin(), t.calcSubstances.end());
    if (quantities.empty())
        for (const Emission& e : t.emissions) quantities.insert(e.code);
    // e.g. 1000 nodes with 3 substances and 2 groups give 5000 results.
    const double results = nodes * double(quantities.size() + t.calcGroups.size());
    if (results > limits::kResults)
        throw std::runtime_error("f_r3.dbf, f_r4.dbf: " + show(results) + " results (receptors × substances and groups) are more than the " +
                                 show(limits::kResults) + " a task may have");
    if (parts > limits::kParts)
        throw std::runtime_error("sostav.dbf: the sources may be split into " + show(parts) + " parts, more than the " + show(limits::kParts) +
                                 " a task may have (lower MaxParts)");
    return t;
}

} // namespace dispex
