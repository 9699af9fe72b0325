#pragma once
// The engine's calculation: for every receptor (grid node or separate point) and every
// substance or summation group of the task, the maximum over the wind directions and speeds
// of the summed concentration from all sources, with the background, the direction and speed
// of that maximum and the largest contributions. Plain C++; uses every core.

#include "task.h"

#include <functional>
#include <string>
#include <vector>

namespace dispex {

struct Result {
    int kind = 0;      // 0 grid node, 2 separate point
    int site = 0;      // calculation site (points: 0)
    int code = 0;      // ГДК code or group number
    bool group = false;
    double x = 0, y = 0;
    double mg = 0;     // mg/m³ (substances), background included
    double gdk = 0;    // ГДК fractions, background included
    double direction = 0, speed = 0, background = 0;
    std::vector<std::pair<int, double>> contributions; // source number, share in %
};

// Progress goes from 0 to 100; log lines tell what was not computed and why. Every result goes to
// `sink` as soon as its block of receptors is computed, on the calling thread, quantity by
// quantity in receptor order (grid nodes site by site, along the length outer, then the points).
// A failure, also one of a worker thread, is thrown.
using ResultSink = std::function<void(const Result&)>;
void calculate(const Task& task, const std::function<void(int)>& progress, std::vector<std::string>& log, const ResultSink& sink);
// All results at once (small tasks).
std::vector<Result> calculate(const Task& task, const std::function<void(int)>& progress, std::vector<std::string>& log);

// The record of ras_dsx.dbf for one result (field positions of the result file).
std::vector<std::string> resultRecord(const Result& result);

} // namespace dispex
