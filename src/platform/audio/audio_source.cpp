#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "platform/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_scene.h"
#include "platform/audio/spectrum.h"

namespace rs {

// ---- AudioClip ----

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> interleaved,
                                             int sampleRate, int channels) {
  const char* fault = nullptr;
  if (channels != 1 && channels != 2)
    fault = "it has neither 1 nor 2 channels";
  else if (sampleRate < 8000 || sampleRate > 192000)
    fault = "its sample rate is outside 8000 - 192000 Hz";
  else if (interleaved.empty())
    fault = "it has no samples";
  else if (interleaved.size() % size_t(channels) != 0)
    fault = "its sample count is not a whole number of frames";
  else if (interleaved.size() / size_t(channels) > size_t(1) << 30)
    fault = "it is too long";
  if (fault) {
    Log::Error("Audio: cannot make clip \"" + name + "\": " + fault + ".");
    return nullptr;
  }
  for (float& s : interleaved)
    if (!std::isfinite(s)) s = 0.0f;
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), std::move(interleaved), sampleRate, channels));
}

AudioClip::AudioClip(std::string name, std::vector<float> data, int sampleRate, int channels)
    : name_(std::move(name)),
      data_(std::move(data)),
      sampleRate_(sampleRate),
      channels_(channels),
      frames_(int(data_.size() / size_t(channels))) {}

AudioClip::~AudioClip() {
  if (buffer_ && AudioDevice::IsCurrent(bufferDevice_)) AudioDevice::Get().DeleteBuffer(buffer_);
}

unsigned AudioClip::deviceBuffer() const {
  AudioDevice& device = AudioDevice::Get();
  if (bufferDevice_ != device.opening() || !AudioDevice::IsCurrent(bufferDevice_)) {
    buffer_ = device.CreateBuffer(*this);
    bufferDevice_ = device.opening();
  }
  return buffer_;
}

// ---- AudioSource ----

AudioSource::~AudioSource() {
  Release();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  // Stops, but a pending playOnAwake still applies to the new clip.
  const bool pending = awakePlayPending_;
  Stop();
  awakePlayPending_ = pending;
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  awakePlayPending_ = false;
  if (!clip_) return;
  playing_ = true;
  time_ = 0.0f;
  startedThisFrame_ = true;
  seekPending_ = false;
}

void AudioSource::Stop() {
  awakePlayPending_ = false;
  playing_ = false;
  startedThisFrame_ = false;
  seekPending_ = false;
  time_ = 0.0f;
  if (source_ && AudioDevice::IsCurrent(sourceDevice_)) alSourceStop(source_);
  mixerPlaying_ = false;
}

void AudioSource::Prepare() {
  if (!clip_) return;
  AudioDevice& device = AudioDevice::Get();
  if (!source_ || !AudioDevice::IsCurrent(sourceDevice_)) {
    source_ = device.CreateSource();
    sourceDevice_ = device.opening();
    mixerPlaying_ = false;
  }
  if (source_) alSourcei(source_, AL_BUFFER, ALint(clip_->deviceBuffer()));
}

void AudioSource::SetVolume(float v) {
  volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::SetPitch(float p) {
  pitch_ = std::isfinite(p) ? std::clamp(p, 0.0f, kMaxPitch) : 1.0f;
}

void AudioSource::SetTime(float seconds) {
  if (!clip_ || !std::isfinite(seconds)) return;
  const float length = clip_->length();
  time_ = std::clamp(seconds, 0.0f, std::nextafter(length, 0.0f));
  seekPending_ = playing_.get();
}

float AudioSource::devicePlaybackTime() const {
  if (!source_ || !AudioDevice::IsCurrent(sourceDevice_)) return 0.0f;
  ALfloat t = 0.0f;
  alGetSourcef(source_, AL_SEC_OFFSET, &t);
  return t;
}

void AudioSource::Awake() {
  if (Scene* s = gameObject()->scene()) {
    scene_ = &s->GetService<AudioScene>();
    scene_->Add(this);
  }
}

void AudioSource::OnEnable() {
  // Checked at the end of the frame, so a scene builder can still set the clip and the flag
  // after adding the component.
  awakePlayPending_ = true;
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  Stop();
  Release();
  if (scene_) scene_->Remove(this);
  scene_ = nullptr;
}

void AudioSource::Release() {
  if (source_ && AudioDevice::IsCurrent(sourceDevice_)) AudioDevice::Get().DeleteSource(source_);
  source_ = 0;
  sourceDevice_ = 0;
}

void AudioSource::Advance(float realSeconds) {
  if (awakePlayPending_) {
    awakePlayPending_ = false;
    if (playOnAwake && !playing_ && isActiveAndEnabled()) Play();
  }
  if (!playing_) return;
  if (startedThisFrame_) return;  // it starts sounding now; its clock runs from next frame
  const float length = clip_->length();
  time_ = time_ + std::max(0.0f, realSeconds) * pitch_;
  // Half a sample of slack, so that frame times that add up to the length end it on time.
  if (time_ + 0.5f / float(clip_->frequency()) >= length) {
    if (loop) {
      time_ = std::fmod(time_, length);
    } else {
      playing_ = false;
      time_ = 0.0f;
    }
  }
}

void AudioSource::Sync(Vec3 listenerPosition, Quat listenerRotation) {
  const bool restart = startedThisFrame_ || seekPending_;
  startedThisFrame_ = false;
  seekPending_ = false;
  if (!AudioDevice::IsCurrent(sourceDevice_)) {  // made on a device since closed
    source_ = 0;
    mixerPlaying_ = false;
  }
  if (!playing_) {
    if (source_ && mixerPlaying_) alSourceStop(source_);
    mixerPlaying_ = false;
    return;
  }
  AudioDevice& device = AudioDevice::Get();
  if (!source_) {
    source_ = device.CreateSource();
    sourceDevice_ = device.opening();
    if (!source_) return;  // no mixer source: the source plays silently on the game's clock
  }
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (restart || state == AL_INITIAL) {
    alSourceStop(source_);
    // Binding the buffer again rebuilds the mixer's queue (an allocation); a restart of the
    // same clip keeps it.
    ALint bound = 0;
    alGetSourcei(source_, AL_BUFFER, &bound);
    if (bound != ALint(clip_->deviceBuffer()))
      alSourcei(source_, AL_BUFFER, ALint(clip_->deviceBuffer()));
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source_, AL_SEC_OFFSET, time_);
    alSourcePlay(source_);
    mixerPlaying_ = true;
  } else {
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }

  // Distance fall-off is ours (so that the 2D/3D blend is a blend of gains); OpenAL only pans.
  const Vec3 world = gameObject()->transform()->position();
  const Vec3 local = glm::inverse(listenerRotation) * (world - listenerPosition);
  const float distance = glm::length(local);
  const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  const float minD = std::max(1e-3f, minDistance);
  const float maxD = std::max(minD, maxDistance);
  const float falloff = minD / std::clamp(distance, minD, maxD);
  const float gain = volume_ * ((1.0f - blend) + blend * falloff);
  // Ours: +z forward, left-handed; OpenAL's: -z forward, right-handed.
  const Vec3 pan = blend > 0.0f && distance > 1e-4f ? local / distance : Vec3(0.0f);
  alSource3f(source_, AL_POSITION, pan.x, pan.y, -pan.z);
  // Partly 2D sources are panned less: a source radius (of the unit distance it sits at)
  // spreads them over an arc, 180° at blend 0.5. 2D sources sit on the listener, centred.
  const bool partly = blend > 0.0f && blend < 1.0f;
  alSourcef(source_, AL_SOURCE_RADIUS, partly ? (1.0f - blend) / blend : 0.0f);
  alSourcef(source_, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  // OpenAL Soft takes a pitch of 0 but mixes nothing; the game's clock holds still too.
  alSourcef(source_, AL_PITCH, std::max(pitch_, 1e-3f));
}

void AudioSource::GetSpectrumData(float* out, int bins, int channel, FFTWindow window) const {
  if (!out) return;
  if (bins < 64 || bins > 8192 || channel < 0 || channel > 1) {
    if (!warnedBadSpectrum_)
      Log::Error("Audio: GetSpectrumData wants 64 to 8192 bins and channel 0 or 1 (got " +
                 std::to_string(bins) + " bins, channel " + std::to_string(channel) +
                 "); it returns zeros.");
    warnedBadSpectrum_ = true;
    if (bins > 0) std::fill(out, out + std::min(bins, 8192), 0.0f);
    return;
  }
  if (!playing_ || !clip_ || volume_ <= 0.0f) {
    std::fill(out, out + bins, 0.0f);
    return;
  }
  // The last n samples the source sent out, at the output rate: output sample j steps back
  // pitch / R seconds of clip from the play position. A mono clip feeds both channels.
  const int n = SpectrumSampleCount(bins);
  static std::vector<float> samples;
  samples.resize(size_t(n));
  const AudioClip& c = *clip_;
  const int ch = std::min(channel, c.channels() - 1);
  const double outputRate = AudioSettings::outputSampleRate();
  const double framesPerOutput = double(pitch_) * c.frequency() / outputRate;
  const double start = double(time_) * c.frequency();
  const long frames = c.samples();
  const int channels = c.channels();
  const float* data = c.data().data();
  auto at = [&](long f) -> float {  // f in [0, frames] for loops, anything otherwise
    if (loop) {
      if (f >= frames) f -= frames;
    } else if (f < 0 || f >= frames) {
      return 0.0f;
    }
    return data[size_t(f) * size_t(channels) + size_t(ch)];
  };
  double pos = start - double(n - 1) * framesPerOutput;
  if (loop) {
    pos = std::fmod(pos, double(frames));
    if (pos < 0.0) pos += double(frames);
  }
  for (int j = 0; j < n; ++j) {
    const long f = pos >= 0.0 ? long(pos) : long(std::floor(pos));
    const float frac = float(pos - double(f));
    const float a = at(f);
    samples[size_t(j)] = volume_ * (a + frac * (at(f + 1) - a));
    pos += framesPerOutput;
    while (loop && pos >= double(frames)) pos -= double(frames);
  }
  BandSpectrum(samples.data(), bins, window, out);
}

// ---- AudioListener ----

void AudioListener::Awake() {
  if (Scene* s = gameObject()->scene()) {
    scene_ = &s->GetService<AudioScene>();
    scene_->Add(this);
  }
}

void AudioListener::OnDestroy() {
  if (scene_) scene_->Remove(this);
  scene_ = nullptr;
}

}  // namespace rs
