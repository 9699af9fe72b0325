#pragma once
// DBF files as the engine reads and writes them: fields by position, values as text with "."
// as the decimal point. Plain C++.
//
// Reading keeps every field inside its record and skips the records marked deleted; a table
// costs no more memory than its file. Every file the engine writes goes through OutputFile: it
// is written under a temporary name, flushed and synced, and only then renamed over the target,
// so a failed write (a full disk, a folder that cannot be written) throws, leaves the previous
// file as it was and no temporary behind.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace dispex {

struct DbfField {
    std::string name;
    char type;
    int length;
    int decimals;
    size_t offset; // from the start of the record (the deletion flag is at 0)
};

struct DbfTable {
    std::vector<DbfField> fields;
    std::string bytes;            // the whole file
    std::vector<size_t> starts;   // where each record not deleted starts
    std::vector<unsigned> numbers; // its 1-based number in the file, for messages

    size_t size() const { return starts.size(); }
    // The trimmed text of field `field` (0-based) of record `rec` (0-based among those kept).
    std::string text(size_t rec, size_t field) const;
};

// Throws std::runtime_error naming the file.
DbfTable readDbf(const std::string& path);

class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile(); // without commit(): the temporary is removed, the target untouched
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const char* data, size_t size);
    void write(const std::string& s) { write(s.data(), s.size()); }
    // Overwrites bytes already written (a header completed at the end).
    void writeAt(size_t offset, const std::string& s);
    // Flushes, syncs, closes and renames over the target; throws on any failure.
    void commit();
    const std::string& path() const { return m_path; }

private:
    void writeAll(const char* data, size_t size);
    void flushBuffer();
    [[noreturn]] void fail(const char* what);
    std::string m_path, m_temp;
    int m_fd = -1;
    std::string m_buffer;
};

// A DBF file made from the template `templ`, its records appended one by one as they come;
// finish() completes the header and commits the file.
class DbfWriter {
public:
    DbfWriter(const std::string& templ, const std::string& path);
    // Values longer than their field throw.
    void append(const std::vector<std::string>& record);
    void finish();

private:
    OutputFile m_file;
    std::vector<DbfField> m_fields;
    size_t m_recordLength = 0;
    unsigned m_count = 0;
    std::string m_line;
};

// All of `records` at once (a DbfWriter).
void writeDbf(const std::string& templ, const std::string& path, const std::vector<std::vector<std::string>>& records);

} // namespace dispex
