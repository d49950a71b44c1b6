/*
 * The writer appends to a string it borrows, which must outlive it; the reader walks a view in the
 * same order of calls. Its first failed read clears ok_ for good, after which reads give zero or
 * empty text, so a caller can read several fields and check ok() once.
 */
#pragma once
// Little-endian bytes for the kept rides: whole numbers as varints, floats bit for bit, and
// a reader that checks every read against the end and reports the first fault instead of
// reading past it.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rs {

class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(char(v)); }
  // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes 0xAC 0x02.
  void Varint(uint64_t v) {
    while (v >= 0x80) {
      out_.push_back(char(uint8_t(v) | 0x80));
      v >>= 7;
    }
    out_.push_back(char(v));
  }
  // Folds the sign into the lowest bit so small negative numbers stay short: 1 becomes 2, -3
  // becomes 5.
  void Signed(int64_t v) { Varint((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(char(uint8_t(v >> (8 * i))));
  }
  void F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) out_.push_back(char(uint8_t(u >> (8 * i))));
  }
  void F64(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    U64(u);
  }
  void Text(std::string_view s) {
    Varint(s.size());
    out_.append(s);
  }

 private:
  std::string& out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ >= in_.size(); }
  size_t position() const { return pos_; }

  uint8_t U8() {
    if (!Need(1)) return 0;
    return uint8_t(in_[pos_++]);
  }
  uint64_t Varint() {
    uint64_t v = 0;
    // Ten bytes at most, with shifts 0 to 63; the byte without the top bit ends the number.
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = U8();
      if (!ok_) return 0;
      v |= uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    ok_ = false;  // longer than any 64-bit number
    return 0;
  }
  int64_t Signed() {
    const uint64_t u = Varint();
    return int64_t(u >> 1) ^ -int64_t(u & 1);
  }
  uint64_t U64() {
    if (!Need(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(in_[pos_ + size_t(i)])) << (8 * i);
    pos_ += 8;
    return v;
  }
  float F32() {
    if (!Need(4)) return 0.0f;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t(uint8_t(in_[pos_ + size_t(i)])) << (8 * i);
    pos_ += 4;
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  double F64() {
    const uint64_t u = U64();
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }
  // A text of at most maxBytes.
  std::string Text(size_t maxBytes) {
    const uint64_t n = Varint();
    // The limit is checked on the full 64-bit length, before it is narrowed to size_t.
    if (!ok_ || n > maxBytes || !Need(size_t(n))) {
      ok_ = false;
      return {};
    }
    std::string s(in_.substr(pos_, size_t(n)));
    pos_ += size_t(n);
    return s;
  }

 private:
  bool Need(size_t n) {
    // Compares with the bytes left, since pos_ + n could wrap around for a huge n.
    if (!ok_ || in_.size() - pos_ < n || pos_ > in_.size()) ok_ = false;
    return ok_;
  }
  std::string_view in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace rs
