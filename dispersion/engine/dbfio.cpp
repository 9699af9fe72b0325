/*
 * Reads DBF tables into memory and writes new ones through a temporary file that replaces the
 * target only on commit. Both sides parse the header with the same layout routine, which checks
 * the lengths and computes each field's offset inside a record. readDbf keeps the file's bytes and
 * indexes the records not marked deleted, so text() slices values out on demand. DbfWriter copies
 * a template's header with its record count zeroed and appends fixed-length records through
 * OutputFile's buffer. finish() then writes the end marker, patches the count in place and
 * commits.
 */
#include "dbfio.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace dispex {
namespace {

// A header with more field descriptors than this, or a record length above the next limit, is
// rejected as damaged.
constexpr size_t kMaxFields = 255;
constexpr size_t kMaxRecordLength = 4000;

// Only spaces are stripped, not tabs or NULs, so "  12 " gives "12" and an all-space field gives
// an empty string.
std::string trim(const char* p, size_t n)
{
    size_t a = 0, b = n;
    while (a < b && p[a] == ' ') ++a;
    while (b > a && p[b - 1] == ' ') --b;
    return std::string(p + a, b - a);
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": the file is missing or cannot be read");
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // bad() tells a read error apart from the normal end of file that stops the iterator.
    if (in.bad()) throw std::runtime_error(path + ": the file cannot be read");
    return bytes;
}

unsigned byteAt(const std::string& b, size_t at) { return unsigned(static_cast<unsigned char>(b[at])); }
// Little-endian: the bytes 0x41, 0x01 give 0x0141 = 321.
unsigned u16(const std::string& b, size_t at) { return byteAt(b, at) | (byteAt(b, at + 1) << 8); }

struct Layout {
    std::vector<DbfField> fields;
    size_t headerLength, recordLength, count;
};

// The header of a DBF file; every field lies inside the record, after the deletion flag.
Layout layout(const std::string& bytes, const std::string& path)
{
    if (bytes.size() < 33) throw std::runtime_error(path + ": not a DBF file (too short)");
    Layout l;
    // The record count is a 32-bit little-endian value at bytes 4..7; the header length is at 8
    // and the record length at 10.
    l.count = size_t(byteAt(bytes, 4)) | (size_t(byteAt(bytes, 5)) << 8) | (size_t(byteAt(bytes, 6)) << 16) | (size_t(byteAt(bytes, 7)) << 24);
    l.headerLength = u16(bytes, 8);
    l.recordLength = u16(bytes, 10);
    if (l.headerLength < 33 || l.headerLength > bytes.size() || l.recordLength < 2 || l.recordLength > kMaxRecordLength)
        throw std::runtime_error(path + ": the header is damaged");
    // Offsets start at 1 because byte 0 of each record is the deletion flag. Fields of lengths 5
    // and 10 get offsets 1 and 6 and need a record length of at least 16.
    size_t offset = 1;
    // Descriptors are 32 bytes each from byte 32 on; the loop stops at the 0x0D terminator or when
    // no whole descriptor fits in the header.
    for (size_t at = 32; at + 32 <= l.headerLength && bytes[at] != '\x0D'; at += 32) {
        const size_t number = l.fields.size() + 1;
        if (number > kMaxFields) throw std::runtime_error(path + ": more than " + std::to_string(kMaxFields) + " fields");
        DbfField f;
        f.name = bytes.substr(at, 11);
        // A name with no NUL in its 11 bytes keeps all 11, since find returns npos.
        f.name = f.name.substr(0, f.name.find('\0'));
        f.type = bytes[at + 11];
        f.length = int(byteAt(bytes, at + 16));
        f.decimals = int(byteAt(bytes, at + 17));
        f.offset = offset;
        if (f.length == 0) throw std::runtime_error(path + ": field " + std::to_string(number) + " has no length");
        offset += size_t(f.length);
        if (offset > l.recordLength) throw std::runtime_error(path + ": field " + std::to_string(number) + " reaches past the record");
        l.fields.push_back(f);
    }
    return l;
}

} // namespace

// rec counts only the kept, undeleted records; at() throws out_of_range for a bad record or field
// index.
std::string DbfTable::text(size_t rec, size_t field) const
{
    const DbfField& f = fields.at(field);
    return trim(bytes.data() + starts.at(rec) + f.offset, size_t(f.length));
}

DbfTable readDbf(const std::string& path)
{
    DbfTable t;
    t.bytes = readAll(path);
    const Layout l = layout(t.bytes, path);
    t.fields = l.fields;
    // room counts the whole records after the header. With a header of 97, a record of 16 and a
    // 130-byte file it is 33 / 16 = 2, and trailing bytes are ignored.
    const size_t room = (t.bytes.size() - l.headerLength) / l.recordLength;
    if (l.count > room)
        throw std::runtime_error(path + ": record " + std::to_string(room + 1) + " is cut off (the file is shorter than its header says)");
    for (size_t r = 0; r < l.count; ++r) {
        const size_t at = l.headerLength + r * l.recordLength;
        // numbers keeps each record's 1-based position in the file, so deleted records leave gaps.
        if (t.bytes[at] == '*') continue; // deleted
        t.starts.push_back(at);
        t.numbers.push_back(unsigned(r + 1));
    }
    return t;
}

OutputFile::OutputFile(const std::string& path) : m_path(path), m_temp(path + ".part")
{
    m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        const int e = errno;
        throw std::runtime_error(m_path + ": cannot be written (" + std::strerror(e) + ")");
    }
    // write() uses this capacity to decide between buffering and writing directly.
    m_buffer.reserve(1 << 20);
}

// Without a commit the partial file is removed. After commit m_temp is empty, so nothing is
// unlinked.
OutputFile::~OutputFile()
{
    if (m_fd >= 0) ::close(m_fd);
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
}

void OutputFile::fail(const char* what)
{
    // errno is saved first because close and unlink may change it. Clearing m_temp keeps the
    // destructor from unlinking again.
    const int e = errno;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.c_str());
    m_temp.clear();
    throw std::runtime_error(m_path + ": cannot be written (" + what + ": " + std::strerror(e) + ")");
}

void OutputFile::writeAll(const char* p, size_t left)
{
    if (m_fd < 0) throw std::runtime_error(m_path + ": cannot be written (the file is closed)");
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes no bytes is reported as a full disk instead of looping forever.
            if (n == 0) errno = ENOSPC;
            fail("write");
        }
        p += n;
        left -= size_t(n);
    }
}

void OutputFile::flushBuffer()
{
    writeAll(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void OutputFile::write(const char* data, size_t size)
{
    // A chunk at least as large as the capacity skips the buffer after the flush.
    if (m_buffer.size() + size > m_buffer.capacity()) flushBuffer();
    if (size >= m_buffer.capacity()) writeAll(data, size);
    else m_buffer.append(data, size);
}

void OutputFile::writeAt(size_t offset, const std::string& s)
{
    // The flush puts buffered bytes on the file before the patch. pwrite leaves the file offset
    // alone, so later writes still go to the end.
    flushBuffer();
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::pwrite(m_fd, s.data() + done, s.size() - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            fail("write");
        }
        done += size_t(n);
    }
}

void OutputFile::commit()
{
    flushBuffer();
    // Data reaches the disk before the rename makes it visible under the target name.
    if (::fsync(m_fd) != 0) fail("sync");
    const int fd = m_fd;
    // m_fd is reset before close so that neither fail() nor the destructor closes it again.
    m_fd = -1;
    if (::close(fd) != 0) fail("close");
    if (std::rename(m_temp.c_str(), m_path.c_str()) != 0) fail("rename");
    m_temp.clear();
    // The rename itself is on disk once the folder is synced.
    const size_t slash = m_path.find_last_of('/');
    // "/out.dbf" gives "/", "a/b.dbf" gives "a" and "b.dbf" gives ".".
    const std::string folder = slash == std::string::npos ? std::string(".") : m_path.substr(0, slash == 0 ? 1 : slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is skipped; the rename has already happened.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

DbfWriter::DbfWriter(const std::string& templ, const std::string& path) : m_file(path)
{
    const std::string bytes = readAll(templ);
    const Layout l = layout(bytes, templ);
    m_fields = l.fields;
    m_recordLength = l.recordLength;
    std::string header = bytes.substr(0, l.headerLength);
    // The count is zeroed here and patched by finish(). The descriptors and terminator are copied
    // from the template unchanged.
    for (int k = 4; k < 8; ++k) header[size_t(k)] = '\0';
    m_file.write(header);
}

void DbfWriter::append(const std::vector<std::string>& rec)
{
    if (m_count == 0xFFFFFFFFu) throw std::runtime_error(m_file.path() + ": too many records");
    // The record starts as spaces, so the deletion flag marks it live and missing values stay
    // blank.
    m_line.assign(m_recordLength, ' ');
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const DbfField& f = m_fields[i];
        std::string v = i < rec.size() ? rec[i] : std::string();
        const bool numeric = f.type == 'N' || f.type == 'F';
        if (numeric && !v.empty()) {
            // Numbers take the field's own number of decimals.
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            // Only a string that parses entirely is reformatted: "3.14159" with 2 decimals becomes
            // "3.14", and with 0 decimals becomes "3". Anything else is kept as given.
            if (end != v.c_str() && *end == '\0') {
                char buf[400];
                std::snprintf(buf, sizeof buf, "%.*f", f.decimals, d);
                v = buf;
            }
        }
        if (v.size() > size_t(f.length)) throw std::runtime_error(m_file.path() + ": value \"" + v + "\" is too long for field " + f.name);
        // Numbers are right-aligned and other values left-aligned. "3.14" in a field of length 8
        // at offset 1 fills bytes 5..8.
        m_line.replace(f.offset + (numeric ? size_t(f.length) - v.size() : 0), v.size(), v);
    }
    m_file.write(m_line);
    ++m_count;
}

void DbfWriter::finish()
{
    // 0x1A marks the end of the records.
    m_file.write("\x1A", 1);
    std::string count(4, '\0');
    for (int k = 0; k < 4; ++k) count[size_t(k)] = char((m_count >> (8 * k)) & 0xFF);
    m_file.writeAt(4, count);
    m_file.commit();
}

void writeDbf(const std::string& templ, const std::string& path, const std::vector<std::vector<std::string>>& records)
{
    // If an append throws, the writer's destructor removes the partial file and the target stays
    // untouched.
    DbfWriter w(templ, path);
    for (const auto& rec : records) w.append(rec);
    w.finish();
}

} // namespace dispex
