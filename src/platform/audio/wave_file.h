#pragma once
// RIFF WAVE files of PCM sound: what OpenAL's wave writer records a run into, read back for
// the spectrogram tool and the listening checks, and written by tests.

#include <string>
#include <vector>

namespace rs {

struct WaveData {
  int sampleRate = 0;          ///< Hz
  int channels = 0;            ///< 1 or more, interleaved in samples
  std::vector<float> samples;  ///< in [-1, 1]
  int frames() const { return channels > 0 ? int(samples.size() / size_t(channels)) : 0; }
  // The channels averaged into one.
  std::vector<float> Mono() const;
};

// Reads 8-, 16-, 24- or 32-bit integer or 32-bit float PCM. False, with the reason in error,
// for a file that cannot be read or is not such a WAVE file. A writer stopped mid-run leaves
// its sizes unset: the data then runs to the end of the file.
bool ReadWave(const std::string& path, WaveData& out, std::string& error);

// Writes 16-bit PCM. False, with the reason in error, when it cannot.
bool WriteWave16(const std::string& path, const WaveData& wave, std::string& error);

}  // namespace rs
