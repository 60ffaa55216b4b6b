// soundgen: synthesises the game's sound clips into WAV files (16-bit mono).
//   soundgen OUT_DIR CLIP...     writes OUT_DIR/<clip>.wav for each clip named
// Every clip is made from code, so the build needs no recorded audio. Clip
// names: music, button, win, achieved, out_level, crash, horn, gasp_0,
// gasp_1, bump, car_door, ride_music_0, ride_music_1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

// Equal temperament around note 69 at 440 Hz: 12 notes up doubles it, so 81 gives 880 Hz and 57
// gives 220 Hz.
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0); }

// Adds `src` into `dst` starting at `at` seconds, growing dst as needed.
void mix(Samples& dst, const Samples& src, double at, double gain = 1.0) {
  // Samples are added rather than replaced, so sounds can overlap. Sums may pass 1.0 here, because
  // write_wav scales the finished clip down.
  const size_t start = static_cast<size_t>(at * kRate);
  if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0);
  for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

// A tone with harmonics and an attack / exponential decay envelope.
Samples tone(double hz, double seconds, double attack, double decay, const std::vector<double>& harmonics,
             double glide_to_hz = 0) {
  Samples s(static_cast<size_t>(seconds * kRate));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = glide_to_hz > 0 ? hz + (glide_to_hz - hz) * (t / seconds) : hz;
    // Phase is accumulated rather than computed from t, so the wave stays continuous while the
    // frequency glides.
    phase += 2 * kPi * f / kRate;
    double v = 0;
    // Entry h is the strength of the (h + 1)th multiple of the pitch: {1.0, 0.3} adds one overtone
    // at twice the frequency.
    for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
    // The level rises linearly to full during the attack, then falls to about 37% after each
    // further `decay` seconds. An attack of 0 skips the division.
    double env = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    // A short release so nothing ends with a click.
    const double tail = seconds - t;
    if (tail < 0.01) env *= tail / 0.01;
    s[i] = v * env;
  }
  return s;
}

// White noise, softened and fading out. A fixed seed makes a clip repeat exactly from run to run;
// a lowpass near 1 keeps it bright, while a small one such as 0.2 makes it dull.
Samples noise(double seconds, double decay, uint32_t seed, double lowpass) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Samples s(static_cast<size_t>(seconds * kRate));
  double y = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    y += (u(rng) - y) * lowpass;  // one-pole low-pass
    s[i] = y * std::exp(-t / decay);
  }
  return s;
}

// A breathy "hah": noise through two resonant formants.
Samples gasp(double f1, double f2, uint32_t seed) {
  const double seconds = 0.45;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Samples s(static_cast<size_t>(seconds * kRate));
  auto resonator = [](double f, double bw) {
    // Pole radius from the bandwidth: 120 Hz gives about 0.983. It stays below 1 for any positive
    // bandwidth, which keeps the filter from ringing up without limit.
    const double r = std::exp(-kPi * bw / kRate);
    return std::make_pair(2 * r * std::cos(2 * kPi * f / kRate), -r * r);
  };
  const auto [a1, b1] = resonator(f1, 120);
  const auto [a2, b2] = resonator(f2, 180);
  double y1 = 0, y1p = 0, y2 = 0, y2p = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = u(rng);
    // Both filters take the same noise sample and run side by side. Each new output needs the last
    // two, so the older value is shifted along before the newer one is overwritten.
    const double n1 = x + a1 * y1 + b1 * y1p;
    y1p = y1;
    y1 = n1;
    const double n2 = x + a2 * y2 + b2 * y2p;
    y2p = y2;
    y2 = n2;
    // A 50 ms fade-in multiplied by a decay that starts at once, so the breath swells softly and
    // then dies away.
    const double env = std::min(1.0, t / 0.05) * std::exp(-t / 0.14);
    s[i] = (y1 * 0.02 + y2 * 0.012) * env;
  }
  return s;
}

// A calm looping tune: a soft pad on each chord and a plucked arpeggio.
// Length is a whole number of bars, and every note ends before the loop
// point, so the loop joins without a seam.
Samples music(const std::vector<std::vector<int>>& chords, double bpm, int arpeggio_pattern, double pad_gain) {
  const double beat = 60.0 / bpm;
  // Four beats to a bar: at 96 bpm a beat lasts 0.625 s and a bar 2.5 s, so eight chords make a 20
  // s loop.
  const double bar = beat * 4;
  Samples out = silence(bar * static_cast<double>(chords.size()));
  for (size_t c = 0; c < chords.size(); ++c) {
    const double t0 = bar * static_cast<double>(c);
    for (int note : chords[c]) {
      Samples pad = tone(midi_hz(note), bar - 0.02, 0.35, 1.2, {1.0, 0.18, 0.06});
      // The gain is shared among the chord's notes, so bigger chords are not louder.
      mix(out, pad, t0, pad_gain / static_cast<double>(chords[c].size()));
    }
    // A bass note one octave below the chord's first note; each chord therefore needs at least one
    // note.
    mix(out, tone(midi_hz(chords[c][0] - 12), bar - 0.05, 0.02, 0.9, {1.0, 0.3}), t0, 0.22);
    const std::vector<int>& ch = chords[c];
    for (int step = 0; step < 8; ++step) {
      const int idx = arpeggio_pattern == 0 ? std::vector<int>{0, 1, 2, 1, 0, 2, 1, 2}[step]
                                            : std::vector<int>{0, 2, 1, 2, 0, 1, 2, 1}[step];
      // The pattern picks chord notes one octave up, and the modulo keeps the index valid for
      // chords of fewer than three notes. Chord {60, 64, 67} with pattern 0 plays 72, 76, 79, 76,
      // 72, 79, 76, 79.
      const int note = ch[static_cast<size_t>(idx) % ch.size()] + 12;
      // Slightly shorter than the half beat between steps, so the last pluck ends inside its bar.
      Samples pluck = tone(midi_hz(note), beat * 0.5 - 0.005, 0.004, 0.16, {1.0, 0.35, 0.12, 0.05});
      mix(out, pluck, t0 + beat * 0.5 * step, 0.16);
    }
  }
  return out;
}

// Maps each clip name to a function that builds its samples; nothing is synthesised until main
// calls the entry it wants.
std::map<std::string, std::function<Samples()>> recipes() {
  std::map<std::string, std::function<Samples()>> r;
  r["button"] = [] {
    Samples s = tone(1250, 0.09, 0.002, 0.025, {1.0, 0.2}, 780);
    mix(s, noise(0.02, 0.004, 7, 0.5), 0, 0.25);
    return s;
  };
  r["win"] = [] {
    Samples s;
    const int notes[] = {72, 76, 79, 84};
    // Four rising notes start 0.11 s apart and overlap; the last one, at 0.33 s, is held for 0.9
    // s, so the clip lasts 1.23 s.
    for (int i = 0; i < 4; ++i) {
      const double len = i == 3 ? 0.9 : 0.28;
      mix(s, tone(midi_hz(notes[i]), len, 0.005, i == 3 ? 0.35 : 0.12, {1.0, 0.45, 0.2, 0.08}), 0.11 * i, 0.55);
    }
    mix(s, tone(midi_hz(88), 0.7, 0.01, 0.25, {1.0, 0.2}), 0.33, 0.25);
    mix(s, tone(midi_hz(91), 0.6, 0.01, 0.22, {1.0, 0.2}), 0.40, 0.2);
    return s;
  };
  r["achieved"] = [] {
    Samples s;
    mix(s, tone(midi_hz(88), 0.25, 0.003, 0.07, {1.0, 0.3, 0.1}), 0.0, 0.45);
    mix(s, tone(midi_hz(95), 0.45, 0.003, 0.14, {1.0, 0.3, 0.1}), 0.07, 0.45);
    mix(s, noise(0.3, 0.08, 11, 0.9), 0.05, 0.05);
    return s;
  };
  r["out_level"] = [] { return tone(420, 0.32, 0.005, 0.12, {1.0, 0.3, 0.1}, 190); };
  r["crash"] = [] {
    Samples s = noise(0.7, 0.16, 3, 0.35);
    mix(s, tone(70, 0.4, 0.002, 0.1, {1.0, 0.5}), 0, 0.8);
    mix(s, noise(0.25, 0.05, 5, 0.95), 0.03, 0.3);
    return s;
  };
  r["bump"] = [] {
    Samples s = tone(95, 0.2, 0.002, 0.05, {1.0, 0.4}, 60);
    mix(s, noise(0.08, 0.02, 9, 0.3), 0, 0.3);
    return s;
  };
  r["horn"] = [] {
    // A 2 s decay barely shows in 0.45 s, so the two notes hold almost level like a real horn.
    Samples s = tone(415, 0.45, 0.01, 2.0, {1.0, 0.5, 0.33, 0.25, 0.2});
    mix(s, tone(523, 0.45, 0.01, 2.0, {1.0, 0.5, 0.33, 0.25, 0.2}), 0, 0.8);
    for (double& v : s) v *= 0.35;
    return s;
  };
  r["gasp_0"] = [] { return gasp(700, 1200, 21); };
  r["gasp_1"] = [] { return gasp(850, 1600, 22); };
  r["car_door"] = [] {
    // A short click first, then the low thud and duller noise 40 ms later.
    Samples s = noise(0.05, 0.01, 31, 0.8);
    mix(s, tone(120, 0.25, 0.002, 0.06, {1.0, 0.6, 0.2}), 0.04, 0.9);
    mix(s, noise(0.15, 0.04, 32, 0.2), 0.04, 0.5);
    return s;
  };
  // C - Am - F - G, then F - G - Em - Am: a light, unhurried loop.
  r["music"] = [] {
    // Each inner list is the chord of one bar, as MIDI notes.
    return music({{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59},
                  {57, 60, 64}},
                 96, 0, 0.30);
  };
  r["ride_music_0"] = [] {
    return music({{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}, 112, 1, 0.26);
  };
  r["ride_music_1"] = [] {
    return music({{50, 53, 57}, {55, 58, 62}, {48, 52, 55}, {53, 57, 60}}, 104, 0, 0.26);
  };
  return r;
}

bool write_wav(const std::filesystem::path& path, const Samples& s) {
  double peak = 1e-9;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  // Only loud clips are scaled: a peak of 1.8 gives a gain of 0.5, while a clip peaking at 0.35
  // keeps its level.
  const double gain = peak > 0.9 ? 0.9 / peak : 1.0;  // never clip
  std::vector<int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(s[i] * gain * 32767.0));
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  // Both helpers write the bytes in the machine's own order; WAV fields are little-endian, so the
  // host must be too.
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const auto data_bytes = static_cast<uint32_t>(pcm.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of format chunk and 8
  // of data header, plus the samples.
  u32(36 + data_bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  // Bytes per second; the next two fields are bytes per sample frame and bits per sample.
  u32(kRate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(data_bytes);
  f.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(data_bytes));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: soundgen OUT_DIR CLIP...\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // A folder that already exists is not an error.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "soundgen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  const auto all = recipes();
  // The first unknown name or failed write ends the run with status 1; clips written before it
  // stay on disk.
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    auto it = all.find(name);
    if (it == all.end()) {
      std::fprintf(stderr, "soundgen: no recipe for the clip '%s'\n", name.c_str());
      return 1;
    }
    const std::filesystem::path out = dir / (name + ".wav");
    if (!write_wav(out, it->second())) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", out.string().c_str());
      return 1;
    }
  }
  return 0;
}
