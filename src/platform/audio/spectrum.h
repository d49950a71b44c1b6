#pragma once
// The frequency analysis behind AudioSource::GetSpectrumData.
//
// A plain transform of 2 × bins samples smears a low note over several bins (a Blackman-Harris
// window's main lobe is 8 transform lines wide), which would put a 60 Hz bass in bins 0 to 4.
// So the transform is 8 times longer, 16 × bins samples (85 ms for 256 bins at 48 kHz), and
// each output bin gathers the energy of its 8 lines: out[i] covers [i, i + 1) × rate /
// (2 × bins), and a sine inside one band shows there with its own amplitude.

#include <vector>

namespace rs {

enum class FFTWindow;

constexpr int kSpectrumLinesPerBin = 8;

// Samples the analysis of `bins` bins reads: 2 × kSpectrumLinesPerBin × bins.
int SpectrumSampleCount(int bins);

// Window weight of sample i of n.
float WindowWeight(FFTWindow window, int i, int n);

// out[0, bins) from samples[0, SpectrumSampleCount(bins)), oldest first. Main thread only
// (the transform plans are cached).
void BandSpectrum(const float* samples, int bins, FFTWindow window, float* out);

}  // namespace rs
