// rs-spectrogram: draws a spectrogram PNG of a WAVE file (a ride recorded by OpenAL's wave
// writer, say). Usage: rs-spectrogram IN.wav OUT.png [--max-hz HZ] [--px-per-second N]
// [--from S] [--seconds S] [--transform N] [--floor-db DB]. A short transform (256) resolves each
// firing of an engine in time; a long one (the default 4096) its harmonic lines in frequency.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio/wave_file.h"
#include "tools/spectrogram/spectrogram.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: rs-spectrogram IN.wav OUT.png [--max-hz HZ] [--px-per-second N] "
               "[--from S] [--seconds S] [--transform N] [--floor-db DB]\n");
  // Exit code 2 marks a wrong command line; 1 marks a failure with the files or the sound.
  return 2;
}

// Accepts text only if strtod consumes all of it and the value lies within lo..hi, both ends
// included. Empty text fails because end stays at text, and NaN fails both comparisons. out is
// written even when the result is false.
bool Number(const char* text, double lo, double hi, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && *end == '\0' && end != text && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string in = argv[1], out = argv[2];
  rs::SpectrogramOptions options;
  double from = 0.0, seconds = 0.0;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    double v = 0.0;
    // Options come in pairs, and i moves on once more for the value; a last option without one
    // ends in the usage text.
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (a == "--max-hz" && Number(value, 100.0, 96000.0, v)) {
      options.maxHz = float(v);
    } else if (a == "--px-per-second" && Number(value, 1.0, 2000.0, v)) {
      options.pixelsPerSecond = int(v);
    } else if (a == "--floor-db" && Number(value, -200.0, -20.0, v)) {
      options.floorDb = float(v);
    } else if (a == "--transform" && Number(value, 64.0, 65536.0, v)) {
      // Spectrogram makes an odd length even, so 4097 works as 4096.
      options.transform = int(v);
    } else if (a == "--from" && Number(value, 0.0, 1e6, v)) {
      from = v;
    } else if (a == "--seconds" && Number(value, 0.01, 1e6, v)) {
      seconds = v;
    } else {
      // Reached by an unknown name as well as by a known one whose value is malformed or out of
      // range.
      std::fprintf(stderr, "rs-spectrogram: bad option %s %s\n", a.c_str(), value);
      return Usage();
    }
  }
  rs::WaveData wave;
  std::string error;
  if (!rs::ReadWave(in, wave, error)) {
    std::fprintf(stderr, "rs-spectrogram: %s\n", error.c_str());
    return 1;
  }
  std::vector<float> mono = wave.Mono();
  // Both ends are clamped to the recording, so a start past its end leaves an empty span. At 48000
  // Hz, --from 2 --seconds 3 keeps samples 96000 up to 240000. Zero seconds, the default, means up
  // to the end.
  const size_t first = std::min(mono.size(), size_t(from * wave.sampleRate));
  const size_t last = seconds > 0.0
                          ? std::min(mono.size(), first + size_t(seconds * wave.sampleRate))
                          : mono.size();
  mono = std::vector<float>(mono.begin() + long(first), mono.begin() + long(last));
  if (mono.empty()) {
    std::fprintf(stderr, "rs-spectrogram: %s holds no sound in the span asked for\n", in.c_str());
    return 1;
  }
  const rs::RgbImage image = rs::Spectrogram(mono, wave.sampleRate, options);
  if (!rs::SavePng(image, out, error)) {
    std::fprintf(stderr, "rs-spectrogram: %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  // The length printed is that of the span drawn, not of the whole input.
  std::printf("%s: %.1f s at %d Hz, %d channel(s) -> %s (%dx%d)\n", in.c_str(),
              double(mono.size()) / wave.sampleRate, wave.sampleRate, wave.channels, out.c_str(),
              image.width, image.height);
  return 0;
}
