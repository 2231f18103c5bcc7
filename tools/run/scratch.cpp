/*
 * Holds bytes in one temporary file between a writing phase and a reading phase. open comes first,
 * since every other method hands file_ straight to stdio. Writes and reads share that stream's
 * single position, so rewind must stand between them; copyScratch calls it itself. Records are a
 * length and then their bytes, which lets readRecord find where each ends.
 */
#include "run/scratch.h"

#include "files/platform.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace tool {

namespace {

std::string reason() {
    return errno != 0 ? std::strerror(errno) : "I/O error";
}

} // namespace

void putNumber(std::string &out, uint64_t v) {
    // Low byte first on any host: 258 is written as 02 01 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

Scratch::~Scratch() {
    if (file_ != nullptr) std::fclose(file_);
}

bool Scratch::open(const std::string &path, std::string &error) {
    file_ = platform::openScratch(
        path == kStandardStream ? std::string() : platform::directoryOf(path), error);
    return file_ != nullptr;
}

bool Scratch::write(const std::string &data, std::string &error) {
    if (std::fwrite(data.data(), 1, data.size(), file_) == data.size()) return true;
    error = "cannot write a scratch file: " + reason();
    return false;
}

bool Scratch::writeRecord(const std::string &record, std::string &error) {
    std::string size;
    putNumber(size, record.size());
    return write(size, error) && write(record, error);
}

bool Scratch::rewind(std::string &error) {
    // The flush brings out a write failure that stdio's buffer still held back, such as a full
    // disk.
    if (std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0) return true;
    error = "cannot read a scratch file back: " + reason();
    return false;
}

size_t Scratch::read(char *data, size_t size, std::string &error) {
    const size_t got = std::fread(data, 1, size, file_);
    // fread gives 0 both at the end and on a failure; only ferror tells them apart.
    if (got == 0 && std::ferror(file_) != 0) error = "cannot read a scratch file: " + reason();
    return got;
}

bool Scratch::readRecord(std::string &record, std::string &error) {
    char size[8];
    const size_t got = read(size, sizeof size, error);
    // Nothing left where a length would start is the normal end, so `error` stays as the caller
    // passed it.
    if (got == 0) return false;
    uint64_t length = 0;
    // Without the unsigned char step a byte such as 0xFF could sign-extend and set every higher
    // bit.
    for (int i = 0; i < 8; ++i)
        length |= static_cast<uint64_t>(static_cast<unsigned char>(size[i])) << (8 * i);
    record.resize(length);
    if (got != sizeof size || read(&record[0], length, error) != length) {
        if (error.empty()) error = "a scratch file ended early";
        return false;
    }
    return true;
}

bool copyScratch(Scratch &scratch, const Sink &sink, std::string &error) {
    if (!scratch.rewind(error)) return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const size_t got = scratch.read(buffer.data(), buffer.size(), error);
        // `error` must be empty on entry, or a complete copy would be reported as failed.
        if (got == 0) return error.empty();
        if (!sink(buffer.data(), got)) return false;
    }
}

bool copyScratch(Scratch &scratch, OutputSet &set, size_t index, std::string &error) {
    // Captures `error` by reference, so a message from append reaches the caller.
    const Sink toSet = [&](const char *data, size_t size) {
        return set.append(index, data, size, error);
    };
    return copyScratch(scratch, toSet, error);
}

} // namespace tool
