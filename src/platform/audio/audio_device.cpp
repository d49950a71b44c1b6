/*
 * Owns the one OpenAL device, held in g_device, and wraps the mixer calls that need its context.
 * Opening closes the old device, builds a new object and numbers it from g_openings, so sources
 * and buffers stored with an older number fail IsCurrent. A failed open still leaves an object,
 * with null device_ and context_, which the methods test before they call OpenAL. Each audio
 * frame, AudioScene brackets its changes with BeginUpdates and EndUpdates and then calls Discard.
 */
#include "platform/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/log.h"
#include "platform/audio.h"

namespace rs {

namespace {

std::unique_ptr<AudioDevice> g_device;
// Only ever counts up, even across Close, so an object from an old device cannot match the number
// of a new one.
int g_openings = 0;
int g_current = 0;  // opening of the device in g_device, 0 when none

ALCdevice* Dev(void* p) {
  return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
  return static_cast<ALCcontext*>(p);
}

struct LoopbackFunctions {
  LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  bool ok() const { return open && supported && render; }
};

// Asked with a null device because these functions are needed before a device exists. If the
// extension or one function is missing, ok() is false.
LoopbackFunctions Loopback() {
  LoopbackFunctions f;
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return f;
  f.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  f.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  f.render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  return f;
}

}  // namespace

AudioDevice& AudioDevice::Get() {
  // OpenOutput stores an object even when nothing could be opened, so the dereference below is
  // valid.
  if (!g_device) OpenOutput(nullptr);
  return *g_device;
}

bool AudioDevice::IsCurrent(int opening) {
  // Zero marks both "never made on a device" and "no device open"; without the first test the two
  // would match.
  return opening != 0 && opening == g_current;
}

void AudioDevice::Close() {
  g_device.reset();
  g_current = 0;
}

AudioDevice::~AudioDevice() {
  if (opening_ == g_current) g_current = 0;
  // The context is released, then destroyed, before the device it belongs to is closed.
  if (context_) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
  }
  if (device_) alcCloseDevice(Dev(device_));
}

bool AudioDevice::OpenContext(const int* attributes) {
  context_ = alcCreateContext(Dev(device_), attributes);
  if (!context_ || !alcMakeContextCurrent(Ctx(context_))) {
    // A context that was created but could not be made current is destroyed here, so on failure
    // the caller has only the device left to close.
    if (context_) alcDestroyContext(Ctx(context_));
    context_ = nullptr;
    return false;
  }
  ALCint rate = 0;
  alcGetIntegerv(Dev(device_), ALC_FREQUENCY, 1, &rate);
  // The device may run at another rate than the one asked for; the member's default stays if the
  // query gives nothing.
  if (rate > 0) sampleRate_ = rate;
  // Positions are handed over relative to the listener each frame and carry no velocity.
  alDopplerFactor(0.0f);
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return true;
}

AudioDevice& AudioDevice::OpenOutput(const char* name) {
  // Must come before the new context is made current: the old device's destructor clears the
  // current context, and would clear the new one if it ran at the move into g_device.
  Close();
  auto d = std::unique_ptr<AudioDevice>(new AudioDevice());
  d->device_ = alcOpenDevice(name);
  if (d->device_ && d->OpenContext(nullptr)) {
    d->kind_ = Kind::Output;
    const ALCchar* deviceName = alcGetString(Dev(d->device_), ALC_DEVICE_SPECIFIER);
    d->name_ = deviceName ? deviceName : "";
  } else {
    if (d->device_) alcCloseDevice(Dev(d->device_));
    d->device_ = nullptr;
    // Nothing to play on: a loopback device that is never rendered takes the commands and
    // discards them, like OpenAL's null output.
    LoopbackFunctions lb = Loopback();
    if (lb.ok()) d->device_ = lb.open(nullptr);
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_FLOAT_SOFT,
                              ALC_FREQUENCY,
                              48000,
                              0};
    if (d->device_ && !d->OpenContext(attributes)) {
      alcCloseDevice(Dev(d->device_));
      d->device_ = nullptr;
    }
    d->kind_ = Kind::Silent;
    d->name_ = "silent";
    Log::Warning(std::string("Audio: could not open the sound device ") +
                 (name ? std::string("\"") + name + "\"" : std::string("(system default)")) +
                 "; the game runs without sound. Set ALSOFT_DRIVERS=null to ask for no sound.");
  }
  // Without a device the opening is 0, so IsCurrent stays false for whatever is asked of this
  // object.
  d->opening_ = d->device_ ? ++g_openings : 0;
  g_current = d->opening_;
  g_device = std::move(d);
  return *g_device;
}

AudioDevice& AudioDevice::OpenLoopback(int sampleRate) {
  Close();
  auto d = std::unique_ptr<AudioDevice>(new AudioDevice());
  d->kind_ = Kind::Loopback;
  d->name_ = "loopback";
  LoopbackFunctions lb = Loopback();
  const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            sampleRate,
                            0};
  if (lb.ok()) d->device_ = lb.open(nullptr);
  // The format is checked first because the context attributes demand exactly this rate, stereo
  // and float samples.
  if (d->device_ && !(lb.supported(Dev(d->device_), sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) &&
                      d->OpenContext(attributes))) {
    alcCloseDevice(Dev(d->device_));
    d->device_ = nullptr;
  }
  if (!d->device_) {
    d->kind_ = Kind::Silent;
    Log::Error("Audio: OpenAL cannot open a loopback device at " + std::to_string(sampleRate) +
               " Hz; sound is off.");
  }
  d->opening_ = d->device_ ? ++g_openings : 0;
  g_current = d->opening_;
  g_device = std::move(d);
  return *g_device;
}

bool AudioDevice::Render(float* interleavedStereo, int frames) {
  if (kind_ != Kind::Loopback || !device_ || frames <= 0) return false;
  // Needs no ok() test: a device of kind Loopback exists only if all three functions were found.
  static const LoopbackFunctions lb = Loopback();
  lb.render(Dev(device_), interleavedStereo, frames);
  return true;
}

void AudioDevice::Pause() {
  if (kind_ != Kind::Output || !device_ || paused_) return;
  // Without the extension paused_ stays false, the mixing goes on and a later Resume does nothing.
  if (!alcIsExtensionPresent(Dev(device_), "ALC_SOFT_pause_device")) return;
  auto pause =
      reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(Dev(device_), "alcDevicePauseSOFT"));
  if (!pause) return;
  pause(Dev(device_));
  paused_ = true;
}

void AudioDevice::Resume() {
  if (!paused_) return;
  auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(
      alcGetProcAddress(Dev(device_), "alcDeviceResumeSOFT"));
  if (resume) resume(Dev(device_));
  paused_ = false;
}

void AudioDevice::Discard(float realSeconds) {
  // Written as a negated comparison so that NaN is turned away too.
  if (kind_ != Kind::Silent || !device_ || !(realSeconds > 0.0f)) return;
  static const LoopbackFunctions lb = Loopback();
  // Carries the fraction of a frame to the next call. At 48000 Hz, 0.0101 s is 484.8 frames: 484
  // are mixed and 0.8 is kept, so the next such call has 485.6 and mixes 485. The cap of one
  // second bounds the work and the scratch buffer after a long stall.
  discardDebt_ += double(std::min(realSeconds, 1.0f)) * sampleRate_;
  const int frames = int(discardDebt_);
  discardDebt_ -= frames;
  scratch_.resize(size_t(std::max(frames, 1)) * 2);
  if (frames > 0) lb.render(Dev(device_), scratch_.data(), frames);
}

unsigned AudioDevice::CreateSource() {
  if (!context_) return 0;
  // Clears an error left by earlier calls, so the check below reports only on alGenSources.
  alGetError();
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) {
    if (!warnedSources_)
      Log::Warning("Audio: the mixer has no free source; further sounds play silently.");
    warnedSources_ = true;
    return 0;
  }
  // Every source is placed relative to the listener, one metre off in its direction, and
  // given its distance fall-off as gain (see AudioSource::Sync): OpenAL only pans.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  return s;
}

void AudioDevice::DeleteSource(unsigned source) {
  if (!context_ || !source) return;
  // Stopped first because a playing source cannot change its buffer; detaching the buffer then
  // lets it be deleted.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
}

unsigned AudioDevice::CreateBuffer(const AudioClip& clip) {
  if (!context_) return 0;
  std::vector<int16_t> pcm(clip.data().size());
  // Clamping keeps loud samples from wrapping round in 16 bits: 1.5 becomes 32767, -1 becomes
  // -32767 and 0.5 becomes 16384.
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = int16_t(std::lround(std::clamp(clip.data()[i], -1.0f, 1.0f) * 32767.0f));
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               ALsizei(pcm.size() * sizeof(int16_t)), clip.frequency());
  if (alGetError() != AL_NO_ERROR) {
    // The name was already generated, so it is given back before reporting failure with 0.
    alDeleteBuffers(1, &b);
    Log::Error("Audio: the mixer refused the samples of clip \"" + clip.name() + "\".");
    return 0;
  }
  return b;
}

void AudioDevice::DeleteBuffer(unsigned buffer) {
  if (context_ && buffer) alDeleteBuffers(1, &buffer);
}

void AudioDevice::SetListenerGain(float gain) {
  // NaN would pass through clamp, so a gain that is not finite mutes instead.
  if (context_) alListenerf(AL_GAIN, std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f);
}

namespace {
struct DeferredUpdates {
  LPALDEFERUPDATESSOFT defer = nullptr;
  LPALPROCESSUPDATESSOFT process = nullptr;
};
DeferredUpdates Deferred() {
  DeferredUpdates d;
  // If the extension is absent both pointers stay null, and changes reach the mixer one by one as
  // they are made.
  if (!alIsExtensionPresent("AL_SOFT_deferred_updates")) return d;
  d.defer = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
  d.process = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
  return d;
}
}  // namespace

void AudioDevice::BeginUpdates() {
  // This test must precede the static below: the lookup needs a current context and runs once, so
  // a first call without one would keep null pointers for the rest of the process.
  if (!context_) return;
  static const DeferredUpdates d = Deferred();
  if (d.defer) d.defer();
}

void AudioDevice::EndUpdates() {
  if (!context_) return;
  static const DeferredUpdates d = Deferred();
  if (d.process) d.process();
}

int AudioSettings::outputSampleRate() {
  return AudioDevice::Get().sampleRate();
}

}  // namespace rs
