#pragma once
// The process-wide OpenAL device and context. Opened once, on first use, with the system's
// default output; a device that cannot be opened leaves a silent one in its place (one
// warning in the log), so the game never fails for lack of sound. Tests and tools open a
// loopback device instead, which mixes only when asked and so renders deterministically.
// Main thread only.

#include <string>
#include <vector>

namespace rs {

class AudioClip;

class AudioDevice {
 public:
  enum class Kind {
    Output,    ///< a sound card, or OpenAL's null or wave output when so configured
    Silent,    ///< nothing could be opened: a loopback device nobody renders
    Loopback,  ///< mixes on Render() only
  };

  // The current device, opening the default output if none is open.
  static AudioDevice& Get();
  // Replaces the current device. name null is the system's default output.
  static AudioDevice& OpenOutput(const char* name = nullptr);
  static AudioDevice& OpenLoopback(int sampleRate);
  static void Close();
  // True while the device of this opening is still the current one. Sources and buffers
  // remember the opening they were made on and are remade after a reopen.
  static bool IsCurrent(int opening);

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }  ///< Hz
  int opening() const { return opening_; }

  // Loopback only: mixes frames of interleaved stereo floats. False on other kinds.
  bool Render(float* interleavedStereo, int frames);
  // Silent only: mixes realSeconds of sound and throws it away, so the mixer's sources move
  // on as they would on OpenAL's null output. Nothing on other kinds.
  void Discard(float realSeconds);

  // Output only: stops and restarts the mixing, for when the game leaves the screen (a phone
  // app sent to the background) and comes back. Sources keep their state; the game's clocks
  // are the frame loop's business.
  void Pause();
  void Resume();
  bool paused() const { return paused_; }

  // Mixer objects; 0 when the mixer cannot make one (the source still works, silently).
  unsigned CreateSource();
  void DeleteSource(unsigned source);
  unsigned CreateBuffer(const AudioClip& clip);
  void DeleteBuffer(unsigned buffer);
  void SetListenerGain(float gain);
  // Changes between these two reach the mixer together, at EndUpdates.
  void BeginUpdates();
  void EndUpdates();

  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice();

 private:
  AudioDevice() = default;
  bool OpenContext(const int* attributes);

  Kind kind_ = Kind::Silent;
  std::string name_;
  int sampleRate_ = 48000;
  int opening_ = 0;
  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  bool warnedSources_ = false;
  bool paused_ = false;
  double discardDebt_ = 0.0;  // frames owed to Discard, below one
  std::vector<float> scratch_;
};

}  // namespace rs
