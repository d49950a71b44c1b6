/*
 * Turns a block of samples into one amplitude per frequency band. The samples are weighted by a
 * window and run through a real FFT, then the energy of neighbouring lines is summed and scaled
 * back to a sine's amplitude. Each transform length has one cached plan with its buffers and
 * weights, so repeated calls of one size and window skip that setup. The buffers are shared
 * between calls, so two calls must not overlap.
 */
#include "platform/audio/spectrum.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

#include "platform/audio.h"

namespace rs {

namespace {

struct Plan {
  kiss_fftr_cfg cfg = nullptr;
  std::vector<float> window;  // weights for the window it was last used with
  FFTWindow windowKind = FFTWindow::Rectangular;
  bool windowValid = false;
  double windowPower = 0.0;  // sum of squared weights
  std::vector<float> input;
  std::vector<kiss_fft_cpx> output;
  ~Plan() { kiss_fftr_free(cfg); }
};

// kiss_fftr needs an even n; SpectrumSampleCount gives multiples of 16. A plan is built on the
// first request for its length and kept until exit.
Plan& PlanFor(int n) {
  static std::map<int, std::unique_ptr<Plan>> plans;
  auto& p = plans[n];
  if (!p) {
    p = std::make_unique<Plan>();
    p->cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    p->input.resize(size_t(n));
    p->output.resize(size_t(n / 2 + 1));
  }
  return *p;
}

}  // namespace

int SpectrumSampleCount(int bins) {
  return 2 * kSpectrumLinesPerBin * std::max(1, bins);
}

float WindowWeight(FFTWindow window, int i, int n) {
  if (n <= 1) return 1.0f;
  const double x = 2.0 * std::numbers::pi * double(i) / double(n - 1);
  switch (window) {
    case FFTWindow::Rectangular:
      return 1.0f;
    case FFTWindow::Triangle:
      return float(1.0 - std::fabs(2.0 * double(i) / double(n - 1) - 1.0));
    case FFTWindow::Hamming:
      return float(0.54 - 0.46 * std::cos(x));
    case FFTWindow::Hanning:
      return float(0.5 - 0.5 * std::cos(x));
    case FFTWindow::Blackman:
      return float(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x));
    case FFTWindow::BlackmanHarris:
      return float(0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) -
                   0.01168 * std::cos(3.0 * x));
  }
  return 1.0f;
}

void BandSpectrum(const float* samples, int bins, FFTWindow window, float* out) {
  const int n = SpectrumSampleCount(bins);
  Plan& plan = PlanFor(n);
  // The length is fixed per plan, so only a change of window kind makes the weights stale.
  if (!plan.windowValid || plan.windowKind != window) {
    plan.window.resize(size_t(n));
    plan.windowPower = 0.0;
    for (int i = 0; i < n; ++i) {
      plan.window[size_t(i)] = WindowWeight(window, i, n);
      plan.windowPower += double(plan.window[size_t(i)]) * plan.window[size_t(i)];
    }
    plan.windowKind = window;
    plan.windowValid = true;
  }
  bool silent = true;
  for (int i = 0; i < n; ++i) {
    plan.input[size_t(i)] = samples[i] * plan.window[size_t(i)];
    silent = silent && samples[i] == 0.0f;
  }
  if (silent) {
    std::fill(out, out + bins, 0.0f);
    return;
  }
  kiss_fftr(plan.cfg, plan.input.data(), plan.output.data());
  // A sine of amplitude A spreads (A/2)² × n × Σw² over the transform's positive lines
  // (Parseval), so a band holding energy E reads 2 √(E / (n Σw²)) = A.
  const int linesPerBin = n / (2 * bins);
  // With a rectangular window and n = 4096, a sine of amplitude 1 centred on a line has magnitude
  // 2048 there, and 2048² × 4 / 4096² = 1.
  const double scale = 4.0 / (double(n) * plan.windowPower);
  for (int b = 0; b < bins; ++b) {
    double energy = 0.0;
    for (int k = b * linesPerBin; k < (b + 1) * linesPerBin; ++k) {
      const kiss_fft_cpx c = plan.output[size_t(k)];
      energy += double(c.r) * c.r + double(c.i) * c.i;
    }
    out[b] = float(std::sqrt(energy * scale));
  }
}

}  // namespace rs
