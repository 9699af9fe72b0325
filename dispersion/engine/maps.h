#pragma once
// Concentration maps of a calculation site: a raster picture (24-bit BMP) with colour classes,
// isolines with their levels, a legend, the sources and the zone, and an empty band on top for
// the caption; or a vector drawing (ASCII DXF R12) with one layer per isoline level.

#include "calc.h"
#include "task.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dispex {

// What the maps need of the results, kept compactly while they stream to the result file: the
// field in ГДК fractions at every node, per calculation site and quantity, in the order the
// calculation walks the grid (along the length outer, across inner).
class MapData {
public:
    void add(const Result& r)
    {
        if (r.kind == 0) m_fields[{r.site, r.code}].push_back(float(r.gdk));
    }
    void clear() { m_fields.clear(); }
    const std::map<std::pair<int, int>, std::vector<float>>& fields() const { return m_fields; }

private:
    std::map<std::pair<int, int>, std::vector<float>> m_fields; // (site, code) → nodes
};

// The isoline levels in ГДК fractions (more of them with details).
std::vector<double> mapLevels(bool details);

// Writes FILES/<site>_<code>.bmp or .dxf for every calculation site and quantity of the results;
// returns the files written. Each file is complete or not written at all (an error is thrown and
// a map written before stays as it was).
std::vector<std::string> writeMaps(const Task& task, const MapData& data, const std::string& folder);

} // namespace dispex
