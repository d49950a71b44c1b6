#pragma once
// A spectrogram picture of a recording: time left to right, frequency bottom to top on a
// linear scale (so a note's harmonics lie evenly spaced and a pitch bend moves them all), the
// level in decibels as colour from black through red to pale yellow, with a loudness strip
// along the top (-60 dBFS to full scale). Grid lines every 500 Hz and every second.

#include <vector>

#include "platform/rendering/image.h"

namespace rs {

struct SpectrogramOptions {
  float maxHz = 4000.0f;      ///< top of the picture
  int pixelsPerSecond = 100;  ///< columns per second of sound
  int height = 400;           ///< rows of the spectrum (the loudness strip comes on top)
  int transform = 4096;       ///< samples per transform (frequency resolution rate / this)
  float floorDb = -100.0f;    ///< drawn black
  float topDb = -10.0f;       ///< drawn palest (a full-scale sine reads about -6 dB)
};

constexpr int kSpectrogramStripHeight = 40;

// The picture of mono samples at `rate` Hz; empty when there are none.
RgbImage Spectrogram(const std::vector<float>& mono, int rate, const SpectrogramOptions& options);

}  // namespace rs
