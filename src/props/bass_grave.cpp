/*
 * Sums the spectrum's bass bins once a frame and, at or above kThreshold, hands the sum times
 * kGain to MoveBone. Start must find both references first, or Update returns early.
 */
#include "props/bass_grave.h"

#include <cmath>

#include "core/log.h"
#include "core/random.h"
#include "platform/audio.h"

namespace rs {

// At 44100 Hz and 256 bins, 20 Hz falls at 0.23 and 90 Hz at 1.04, so the band is bins 0 to 1.
BassBins BassBand(int outputSampleRate, int bins) {
  const float nyquist = float(outputSampleRate) / 2.0f;
  auto bin = [&](float hz) { return int(std::floor(hz / nyquist * float(bins))); };
  return {bin(BassGrave::kLowHz), bin(BassGrave::kHighHz)};
}

void BassGrave::Start() {
  if (!audioSource || !targetBone) {
    Log::Error("Por favor, configure todas as referências no inspector.");
    inert_ = true;
    return;
  }
  spectrumData.assign(size_t(kBins), 0.0f);
  originalPosition = targetBone->localPosition();
  inert_ = false;
}

void BassGrave::Update() {
  if (inert_ || !audioSource->clip()) return;
  audioSource->GetSpectrumData(spectrumData.data(), kBins, 0, FFTWindow::BlackmanHarris);
  const BassBins band = BassBand(AudioSettings::outputSampleRate(), kBins);
  float sum = 0.0f;
  for (int i = band.first; i <= band.last; ++i) sum += spectrumData[size_t(i)];
  lastBass_ = sum;
  if (sum >= kThreshold) MoveBone(sum * kGain);
}

void BassGrave::MoveBone(float intensity) {
  auto sign = [] { return Random::Range(0, 1) == 0 ? -1.0f : 1.0f; };
  // One draw per axis, in axis order, so a seeded run repeats.
  Vec3 offset = movementRange;
  offset.x *= sign();
  offset.y *= sign();
  offset.z *= sign();
  // Counted from the position at Start, not the current one, so shakes never add up.
  targetBone->SetLocalPosition(originalPosition + offset * intensity);
}

}  // namespace rs
