#pragma once
// Shakes a part of a model (a loudspeaker's cone) in time with the bass of the music an audio
// source plays. Works in Update, on the frame: each frame it reads the source's spectrum and,
// when the band of 20 to 90 Hz is loud enough, throws the part to a random corner of its
// movement box, scaled by how loud the bass is. Between beats the part stays where the last
// one left it.

#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class AudioSource;

// The spectrum bins [first, last] (both counted) that hold 20 to 90 Hz, of kBins bins
// spanning 0 Hz to half the output rate R: floor(f / (R / 2) * kBins) for each end.
struct BassBins {
  int first = 0;
  int last = 0;
};
BassBins BassBand(int outputSampleRate, int bins);

class BassGrave : public Component {
 public:
  static constexpr int kBins = 256;
  static constexpr float kLowHz = 20.0f, kHighHz = 90.0f;
  static constexpr float kThreshold = 0.05f;  // summed band amplitude that moves the part
  static constexpr float kGain = 0.15f;       // intensity per unit of summed amplitude

  Ref<AudioSource> audioSource;          // the music to listen to
  Ref<Transform> targetBone;             // the part that shakes
  Vec3 movementRange{0.1f, 0.1f, 0.1f};  // m per axis at intensity 1, in the part's parent
  std::vector<float> spectrumData;       // kBins amplitudes, made at Start
  Vec3 originalPosition{0.0f};           // the part's local position at Start

  void Start() override;
  void Update() override;
  // Moves the part to originalPosition plus movementRange times intensity, each axis's sign
  // drawn with even odds.
  void MoveBone(float intensity);

  // The band's summed amplitude in the last frame that read the spectrum.
  float lastBass() const { return lastBass_; }

 private:
  bool inert_ = true;  // until Start finds both references
  float lastBass_ = 0.0f;
};

}  // namespace rs
