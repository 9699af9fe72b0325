#pragma once
// The entry points of the parsers' fuzz targets: each takes any bytes, feeds them to one reader
// of the program as a user's file or clipboard would, and returns; an input the reader refuses
// is fine (its error is caught), a crash, a hang or a leak is a fault. The libFuzzer binaries
// (built with AERIS_FUZZ) and the replay of the kept inputs in the normal tests call the same
// functions. State a target needs (a temporary folder, a small database) is made on its first
// call and kept; releaseTargets() ends it before the database client shuts down.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace aeris::fuzz {

using Entry = void (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name; // its folder under corpus/ and regressions/
    Entry run;
};

// The DBF reader: the bytes as a .dbf file opened read-only, every field of every record read.
void fuzzDbf(const std::uint8_t* data, std::size_t size);
// The ini reader: the bytes (code page 1251) parsed, every value read, serialized and parsed again.
void fuzzIni(const std::uint8_t* data, std::size_t size);
// The document engine: the first byte picks the datasets, the rest is the template.
void fuzzDocument(const std::uint8_t* data, std::size_t size);
// The RTF table reader of the pastes.
void fuzzRtfTable(const std::uint8_t* data, std::size_t size);
// The XML import's reading of the file's bytes into rows.
void fuzzXml(const std::uint8_t* data, std::size_t size);
// The dispersion engine's task loader: the first byte picks the input file (or dispex.ini)
// that the rest replaces in a valid task.
void fuzzTask(const std::uint8_t* data, std::size_t size);

const std::vector<Target>& targets();

void releaseTargets();

} // namespace aeris::fuzz
