#pragma once
// Audio: clips, sources on game objects, the listener on the camera, the global volume, the
// output's sample rate and the frequency spectrum of what a source plays.
//
// The game-facing play state (isPlaying, time) runs on the game's own clock: each frame a
// playing source advances by the real frame time times its pitch. Headless runs therefore
// repeat exactly whatever output OpenAL has (a real card, the null output or a loopback
// device), and the mixer follows the same commands. Implemented in platform/audio/.

#include <memory>
#include <string>
#include <vector>

#include "platform/not_copied.h"
#include "platform/scene.h"

namespace rs {

class AudioScene;

// PCM sound data, interleaved by channel, samples in [-1, 1]. Immutable once made, shared by
// every source that plays it.
class AudioClip {
 public:
  // A clip, or null with an error in the log when the data cannot make one (no samples, a
  // sample count that is not a whole number of frames, channels other than 1 or 2, a rate
  // outside 8 kHz - 192 kHz).
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> interleaved,
                                           int sampleRate, int channels);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();

  const std::string& name() const { return name_; }
  int frequency() const { return sampleRate_; }  ///< Hz
  int channels() const { return channels_; }
  int samples() const { return frames_; }  ///< frames (samples per channel)
  float length() const { return float(frames_) / float(sampleRate_); }  ///< s
  const std::vector<float>& data() const { return data_; }
  float Sample(int frame, int channel) const { return data_[size_t(frame) * channels_ + channel]; }

  // The device's copy of the samples, uploaded on first use (0 when there is no device).
  unsigned deviceBuffer() const;

 private:
  AudioClip(std::string name, std::vector<float> data, int sampleRate, int channels);
  std::string name_;
  std::vector<float> data_;
  int sampleRate_;
  int channels_;
  int frames_;
  mutable unsigned buffer_ = 0;
  mutable int bufferDevice_ = 0;  // which opening of the device the buffer belongs to
};

// Windows for GetSpectrumData.
enum class FFTWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

// Plays a clip from its object's position. Frame-driven: the scene's audio service moves the
// play position and hands position, pitch and volume to the mixer after LateUpdate, counting
// real time (pausing the game's time does not pause sound; the pause menu mutes it instead).
class AudioSource : public Component {
 public:
  AudioSource() = default;
  // Copies the settings and the clip; a copy starts silent (playOnAwake applies to it).
  AudioSource(const AudioSource& other) = default;
  ~AudioSource() override;

  // Changing the clip stops the source.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const AudioClip* clip() const { return clip_.get(); }
  const std::shared_ptr<const AudioClip>& sharedClip() const { return clip_; }

  // Starts from the beginning (again, if it was playing). Without a clip it does nothing.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  // Makes the mixer's source and hands it the clip now, so that a first Play in the middle of
  // play (a knock, the wind) allocates nothing. Nothing without a clip or a mixer.
  void Prepare();

  float volume() const { return volume_; }  ///< [0, 1]: what the device plays at most
  void SetVolume(float v);                  ///< clamped to [0, 1]
  float pitch() const { return pitch_; }    ///< play rate, 1 = as recorded
  void SetPitch(float p);                   ///< clamped to [0, kMaxPitch]
  static constexpr float kMaxPitch = 10.0f;

  // Play position in the clip (s), in [0, length).
  float time() const { return time_; }
  void SetTime(float seconds);
  // Where the mixer itself is in the clip (s); differs from time() by at most a frame or so
  // on a device that keeps pace, and 0 when there is no mixer source.
  float devicePlaybackTime() const;

  bool loop = false;
  // Starts playing at the end of the frame in which the source was enabled (created, or its
  // object activated), if it has a clip by then and was not started or stopped meanwhile.
  // Engine and effect sources that the game starts itself set this to false.
  bool playOnAwake = true;
  float spatialBlend = 0.0f;   ///< 0 = 2D (heard the same anywhere), 1 = 3D at the object
  float minDistance = 1.0f;    ///< m: full volume inside, then falls off with 1/distance
  float maxDistance = 500.0f;  ///< m: no further fall-off beyond

  // Spectrum of what the source plays right now: the last 16 × bins samples up to the play
  // position (85 ms for 256 bins at 48 kHz), at the output rate (so pitch moves the lines),
  // times the source's volume, windowed and transformed (see platform/audio/spectrum.h).
  // out[i] is the amplitude in the band [i, i + 1) × R / (2 bins), R the output sample rate:
  // a sine in the middle of a band reads its amplitude. A one-shot reads silence before its
  // start; a loop wraps. All zeros when nothing plays or the source has no clip. bins is 64
  // to 8192, channel 0 or 1 (a mono clip feeds both); anything else reads zeros, with one
  // error in the log.
  void GetSpectrumData(float* out, int bins, int channel, FFTWindow window) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioScene;
  // Advances the play position by realSeconds and sends the state to the mixer.
  void Advance(float realSeconds);
  void Sync(Vec3 listenerPosition, Quat listenerRotation);
  void Release();

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  // Play state, the original's alone.
  NotCopied<float> time_;
  NotCopied<bool> playing_;
  NotCopied<bool> startedThisFrame_;
  NotCopied<bool> seekPending_;
  NotCopied<unsigned> source_;   // mixer source, made on first play
  NotCopied<int> sourceDevice_;  // which opening of the device it belongs to
  NotCopied<AudioScene*> scene_;
  mutable NotCopied<bool> warnedBadSpectrum_;
  NotCopied<bool> awakePlayPending_;  // enabled since the last audio frame: playOnAwake applies
  NotCopied<bool> mixerPlaying_;      // the mixer source was started and not yet stopped by us
};

// Hears the scene; sits on the camera object. The first enabled listener of the active scene
// is used; with none, the scene is heard from the origin looking along +z.
class AudioListener : public Component {
 public:
  // The global volume the game controls: 0 mutes everything, 1 restores. [0, 1]
  static inline float volume = 1.0f;

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class AudioScene;
  class AudioScene* scene_ = nullptr;
};

struct AudioSettings {
  // Hz of the mixer's output (opens the device if nothing has yet).
  static int outputSampleRate();
};

}  // namespace rs
