/*
 * Converts between WAVE bytes and interleaved float samples. ReadWave loads the whole file, walks
 * its chunks until it has seen a format and then sound data, and decodes each sample through
 * SampleAt. WriteWave16 builds the complete file in memory with Put16 and Put32, then writes it in
 * one go. Bytes are assembled and split by shifts, low byte first, so the host's byte order
 * doesn't matter for integers.
 */
#include "platform/audio/wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rs {

namespace {

// Does no bounds check: the caller must make sure that four bytes from `at` lie inside b.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

// Reads bits / 8 bytes at p, and the caller has already limited bits to 8, 16, 24 or 32. Integers
// are divided by their negative full scale, so 16-bit 0x8000 gives exactly -1 and 0x7FFF just
// under 1.
float SampleAt(const uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    std::memcpy(&f, p, 4);
    // clamp would let a NaN through, so anything not finite becomes silence first.
    return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
  }
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1, 255 gives about 0.992.
      return (float(p[0]) - 128.0f) / 128.0f;
    case 16:
      return float(int16_t(p[0] | p[1] << 8)) / 32768.0f;
    case 24:
      // The three bytes go to the top of the word so that the shift back down copies the sign: FF
      // FF FF becomes 0xFFFFFF00, then -1.
      return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >>
                   8) /
             8388608.0f;
    default:
      return float(int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                           uint32_t(p[3]) << 24)) /
             2147483648.0f;
  }
}

void Put16(std::string& out, int v) {
  out.push_back(char(v & 0xff));
  out.push_back(char((v >> 8) & 0xff));
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

}  // namespace

std::vector<float> WaveData::Mono() const {
  // With no channels frames() is 0, so the loop and its division are never reached.
  std::vector<float> mono(size_t(frames()), 0.0f);
  for (size_t f = 0; f < mono.size(); ++f) {
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c) sum += samples[f * size_t(channels) + size_t(c)];
    mono[f] = sum / float(channels);
  }
  return mono;
}

bool ReadWave(const std::string& path, WaveData& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = path + " is not a WAVE file";
    return false;
  }
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  // Each step needs a whole 8-byte chunk header; chunks of other kinds are skipped by their size.
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = U32(b, at + 4);
    const size_t body = at + 8;
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && body + 16 <= b.size()) {
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = U32(b, body + 4);
      bits = U16(b, body + 14);
      // The extensible format keeps the real code in the first two bytes of its sub-format field,
      // 24 bytes into the chunk.
      if (format == 0xFFFE && size >= 40 && body + 26 <= b.size()) format = U16(b, body + 24);
      haveFormat = true;
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      // Samples can't be decoded before their format is known; the error below then names the
      // missing format chunk.
      if (!haveFormat) break;
      const bool isFloat = format == 3;
      if (!(format == 1 || (isFloat && bits == 32)) ||
          !(bits == 8 || bits == 16 || bits == 24 || bits == 32) || channels < 1 || rate < 1000 ||
          rate > 768000) {
        error = path + ": unsupported sample format (format " + std::to_string(format) + ", " +
                std::to_string(bits) + " bits, " + std::to_string(channels) + " channels, " +
                std::to_string(rate) + " Hz)";
        return false;
      }
      // A recording cut short keeps 0 or a placeholder as its size: read to the end.
      size_t end = b.size();
      if (size != 0 && size != 0xFFFFFFFFu) end = std::min(end, body + size);
      const size_t frameBytes = size_t(channels) * size_t(bits / 8);
      // out is first touched here, after every check, so a failed read leaves it as it was.
      out.sampleRate = int(rate);
      out.channels = channels;
      out.samples.clear();
      out.samples.reserve((end - body) / (bits / 8));
      // A last partial frame is dropped: 10 bytes of 16-bit stereo give two frames of 4 bytes.
      for (size_t p = body; p + frameBytes <= end; p += frameBytes)
        for (int c = 0; c < channels; ++c)
          out.samples.push_back(SampleAt(&b[p + size_t(c) * size_t(bits / 8)], bits, isFloat));
      return true;
    }
    if (size > b.size() - body) break;
    // Chunks start on even offsets, so an odd size is followed by a pad byte: size 5 advances 6.
    at = body + size + (size & 1);
  }
  error = path + " has no " + std::string(haveFormat ? "sound data" : "format chunk");
  return false;
}

bool WriteWave16(const std::string& path, const WaveData& wave, std::string& error) {
  if (wave.channels < 1 || wave.sampleRate < 1 || wave.samples.size() % size_t(wave.channels)) {
    error = "no whole frames to write";
    return false;
  }
  const uint32_t dataBytes = uint32_t(wave.samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, wave.channels);
  Put32(out, uint32_t(wave.sampleRate));
  Put32(out, uint32_t(wave.sampleRate * wave.channels * 2));
  Put16(out, wave.channels * 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  // Scaling by 32767 keeps +1 within 16 bits; -1 becomes -32767.
  for (float s : wave.samples) Put16(out, int(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), std::streamsize(out.size()));
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace rs
