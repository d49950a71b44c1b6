/*
 * Draws the picture column by column. Each column takes a windowed real transform around its
 * moment, turns the lines into decibels and colours every row by the loudest line it covers; the
 * loudness strip comes from the unwindowed samples near the same moment. Second ticks go on last,
 * because they lighten what is already drawn. The work buffers and the transform's configuration
 * are set up once and reused by all columns.
 */
#include "tools/spectrogram/spectrogram.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rs {

namespace {

struct Rgb {
  float r, g, b;
};

// Black, violet, red, orange, pale yellow: dark for quiet, bright for loud.
Rgb Heat(float x) {
  static const Rgb keys[] = {
      {0, 0, 0}, {70, 15, 105}, {185, 40, 60}, {245, 130, 20}, {255, 245, 190}};
  // Five keys make four spans. An x of 0.6 becomes 2.4: span 2, 0.4 of the way from red to orange.
  // The min below keeps x = 1 in the last span, so keys[i + 1] stays inside the table.
  x = std::clamp(x, 0.0f, 1.0f) * 4.0f;
  const int i = std::min(3, int(x));
  const float t = x - float(i);
  return {keys[i].r + t * (keys[i + 1].r - keys[i].r), keys[i].g + t * (keys[i + 1].g - keys[i].g),
          keys[i].b + t * (keys[i + 1].b - keys[i].b)};
}

// Does no bounds check: x and y must lie inside the image. Channels are clamped first, since
// converting an out-of-range float to uint8_t is undefined.
void Put(RgbImage& img, int x, int y, Rgb c) {
  uint8_t* p = &img.rgb[(size_t(y) * size_t(img.width) + size_t(x)) * 3];
  p[0] = uint8_t(std::clamp(c.r, 0.0f, 255.0f));
  p[1] = uint8_t(std::clamp(c.g, 0.0f, 255.0f));
  p[2] = uint8_t(std::clamp(c.b, 0.0f, 255.0f));
}

Rgb Lighten(Rgb c, float by) {
  return {c.r + (255.0f - c.r) * by, c.g + (255.0f - c.g) * by, c.b + (255.0f - c.b) * by};
}

}  // namespace

RgbImage Spectrogram(const std::vector<float>& mono, int rate, const SpectrogramOptions& o) {
  RgbImage img;
  if (mono.empty() || rate <= 0 || o.pixelsPerSecond <= 0 || o.height <= 0) return img;
  // The real transform of kissfft needs an even length, so the lowest bit is cleared.
  const int n = std::max(64, o.transform & ~1);
  // Kept fractional: column positions are computed as x * hop, so rounding does not add up along
  // the picture.
  const double hop = double(rate) / o.pixelsPerSecond;
  const int columns = std::max(1, int(double(mono.size()) / hop));
  img.width = columns;
  img.height = o.height + kSpectrogramStripHeight;
  img.rgb.assign(size_t(img.width) * size_t(img.height) * 3, 0);

  std::vector<float> window(static_cast<size_t>(n)), in(static_cast<size_t>(n));
  double windowSum = 0.0;
  for (int i = 0; i < n; ++i) {
    // A Hann window; its sum is needed later to undo its effect on the level.
    window[size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1)));
    windowSum += window[size_t(i)];
  }
  std::vector<kiss_fft_cpx> out(static_cast<size_t>(n / 2 + 1));
  kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
  const double lineHz = double(rate) / n;
  // At least 1, so that a top at or below the floor cannot cause a division by zero.
  const float range = std::max(1.0f, o.topDb - o.floorDb);
  std::vector<float> db(static_cast<size_t>(n / 2 + 1));
  for (int x = 0; x < columns; ++x) {
    // The transform is centred on the column's moment.
    const long centre = long(double(x) * hop + hop / 2.0);
    double energy = 0.0;
    for (int i = 0; i < n; ++i) {
      // Moments beyond either end of the recording read as silence.
      const long at = centre - n / 2 + i;
      const float v = at >= 0 && at < long(mono.size()) ? mono[size_t(at)] : 0.0f;
      in[size_t(i)] = v * window[size_t(i)];
      if (std::abs(i - n / 2) < hop / 2) energy += double(v) * v;
    }
    kiss_fftr(cfg, in.data(), out.data());
    // A sine of amplitude A reads A/2 × Σw in its line: scaled so it reads 20 log10(A).
    for (size_t k = 0; k < db.size(); ++k) {
      const double mag = 2.0 * std::hypot(out[k].r, out[k].i) / windowSum;
      // The lower bound keeps log10 away from zero; silence reads -240 dB.
      db[k] = float(20.0 * std::log10(std::max(mag, 1e-12)));
    }
    for (int row = 0; row < o.height; ++row) {
      // Row 0 is the top (maxHz); each row takes the loudest line it covers.
      const double hi = double(o.maxHz) * (o.height - row) / o.height;
      const double lo = double(o.maxHz) * (o.height - row - 1) / o.height;
      // Rounding outwards gives each row a line even where lines lie further apart than rows.
      // Lines past the transform's last one are skipped, leaving the row at the floor colour.
      const size_t k0 = size_t(std::floor(lo / lineHz)), k1 = size_t(std::ceil(hi / lineHz));
      float level = o.floorDb;
      for (size_t k = k0; k <= k1 && k < db.size(); ++k) level = std::max(level, db[k]);
      Rgb c = Heat((level - o.floorDb) / range);
      const int hzLine = int(std::lround(hi / 500.0));
      // True for the row whose upper edge lies within half a row of a multiple of 500 Hz; whole
      // kilohertz are drawn brighter.
      if (std::fabs(hi - hzLine * 500.0) < double(o.maxHz) / o.height / 2.0 && hzLine > 0)
        c = Lighten(c, hzLine % 2 == 0 ? 0.35f : 0.18f);
      Put(img, x, kSpectrogramStripHeight + row, c);
    }
    // The loudness strip: the column's RMS from the floor up.
    const double rms = std::sqrt(energy / std::max(1.0, hop));
    const float level = float(20.0 * std::log10(std::max(rms, 1e-12)));
    const float stripFloor = -60.0f;  // dBFS at the strip's foot; its top is full scale
    // -30 dBFS gives 0.5 × 38 = 19 pixels.
    const int bar = int(std::lround(std::clamp(level / -stripFloor + 1.0f, 0.0f, 1.0f) *
                                    (kSpectrogramStripHeight - 2)));
    for (int y = 0; y < kSpectrogramStripHeight; ++y)
      Put(img, x, y, kSpectrogramStripHeight - 1 - y < bar ? Rgb{120, 200, 255} : Rgb{20, 20, 30});
    // A second's tick down the whole height, brighter every five.
    const int second = int(double(x + 1) * hop / rate);
    if (int(double(x) * hop / rate) != second)
      for (int y = 0; y < img.height; ++y) {
        uint8_t* p = &img.rgb[(size_t(y) * size_t(img.width) + size_t(x)) * 3];
        Put(img, x, y,
            Lighten({float(p[0]), float(p[1]), float(p[2])}, second % 5 == 0 ? 0.45f : 0.2f));
      }
  }
  kiss_fftr_free(cfg);
  return img;
}

}  // namespace rs
