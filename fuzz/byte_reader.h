// Decoding of a fuzz input: a stream of bytes read front to back, so that a seed can be
// written by hand. Integers and doubles are picked either from a table of values that
// matter to the library (zero, signs, NaN, infinities, 16-bit wrap-arounds, the ends of
// the graphs, measurement values) or taken raw from the next bytes. An exhausted input
// reads as zeros.
#ifndef DAR_FUZZ_BYTE_READER_H
#define DAR_FUZZ_BYTE_READER_H

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

class ByteReader {
  public:
    ByteReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }

    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    // A value from the table for selector bytes below its length, else 4 raw bytes.
    int32_t integer() {
        static const int32_t table[] = {
            0,         1,       2,       3,       -1,      4,       7,        -2,
            100,       101,     120,     -5,      450,     451,     32767,    -32768,
            32768,     65536,   65537,   65538,   65539,   -65536,  -65535,   INT32_MAX,
            INT32_MIN, 1310000, 1490000, 1550000, 1625000, 1000000, 1000616,  1001061,
            1001759,   1200,    1250,    1650,    1651,    1199,    -1000000, 5};
        const uint8_t pick = byte();
        if (pick < sizeof table / sizeof table[0]) return table[pick];
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits = (bits << 8) | byte();
        int32_t value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A value from the table for selector bytes below its length, else 8 raw bytes. Raw
    // NaNs become the plain quiet NaN: no input carries a NaN payload of its own, so the
    // harness's marker NaN can never be produced by the library from an input.
    double real() {
        static const double table[] = {0.0,
                                       -0.0,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       -std::numeric_limits<double>::quiet_NaN(),
                                       HUGE_VAL,
                                       -HUGE_VAL,
                                       1.0,
                                       -1.0,
                                       0.5,
                                       2.0,
                                       5.0,
                                       10.0,
                                       40.0,
                                       50.0,
                                       -50.0,
                                       0.01,
                                       0.1,
                                       1e-6,
                                       1e-300,
                                       4.9406564584124654e-324,
                                       DBL_MAX,
                                       -DBL_MAX,
                                       1e15,
                                       1e15 + 5.0,
                                       3.7,
                                       -3.7,
                                       12.0,
                                       1000.0,
                                       1200.0,
                                       1250.0,
                                       1300.0,
                                       1310.0,
                                       1312.3456,
                                       1550.0,
                                       1699.5,
                                       1700.0,
                                       180.0,
                                       193.4,
                                       240.0,
                                       2.5e6,
                                       2000.0,
                                       0.00002,
                                       1e308,
                                       -1e-300,
                                       2147483648.0,
                                       -2147483649.0,
                                       32767.0,
                                       0.3,
                                       -17.3};
        const uint8_t pick = byte();
        if (pick < sizeof table / sizeof table[0]) return table[pick];
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | byte();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (value != value) value = std::numeric_limits<double>::quiet_NaN();
        return value;
    }

  private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

#endif
