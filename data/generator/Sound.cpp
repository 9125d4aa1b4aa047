// Sound clips from layers of oscillators and noise, each with its own pitch
// sweep, envelope and filters; music from repeating note patterns.
#include "data/generator/Sound.h"

#include "data/generator/Noise.h"
#include "data/generator/Params.h"

#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <numbers>
#include <stdexcept>

namespace assets {
namespace {

// Renders a JSON sound table to WAV files by mixing layers into one buffer per clip. GenerateSound
// removes the old WAVs, then has RenderClip size a buffer for each entry and hand it to
// RenderEffect or RenderMusic. Both read LayerDefs and call RenderNote, which adds its samples to
// that shared buffer. RenderClip then scales the mix to a peak and WriteWav turns it into 16-bit
// samples. Seeds are hashed down from table to sound, layer and note, so the noise follows from
// the table and not from the run.
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// A value that is either fixed or swept from one number to another over a layer.
struct Sweep {
  float from = 0.f, to = 0.f;
  // Tells a key that was given from one left out; RenderNote skips a filter, or falls back to 440
  // Hz, when this is false.
  bool set = false;
  // Geometric, so equal times cover equal musical intervals: 200 to 800 gives 400 at t = 0.5, not
  // 500. With from equal to to, the ratio is 1 and the value stays exactly constant, which lets
  // Biquad::Tune return early.
  float At(float t) const { return from * std::pow(to / from, std::clamp(t, 0.f, 1.f)); }
};

Sweep ReadSweep(const nlohmann::json& entry, const char* key) {
  Sweep s;
  if (!entry.contains(key)) return s;
  const auto& v = entry[key];
  if (v.is_number()) s = {v.get<float>(), v.get<float>(), true};
  else if (v.is_array() && v.size() == 2) s = {v[0].get<float>(), v[1].get<float>(), true};
  else throw std::runtime_error(std::string("'") + key + "' must be a number or a pair");
  // Sweep::At divides by from and raises the ratio to a fractional power, so zero or negative ends
  // cannot be allowed through.
  if (s.from <= 0.f || s.to <= 0.f) throw std::runtime_error(std::string("'") + key + "' must be positive");
  return s;
}

// Second-order filter (the usual audio-cookbook forms), recomputed when its cutoff moves.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, float q) : kind_(kind), q_(q) {}
  void Tune(float cutoff, float sampleRate) {
    // RenderNote calls this for each sample; a fixed cutoff costs the sine and cosine once. The
    // initial tuned_ of -1 makes the first positive cutoff compute.
    if (cutoff == tuned_) return;
    tuned_ = cutoff;
    // The cutoff is held below half the sample rate, where the formulas stop working: at 44100 Hz
    // the limit is 19845 Hz.
    float w = kTwoPi * std::min(cutoff, sampleRate * 0.45f) / sampleRate;
    float alpha = std::sin(w) / (2.f * q_), c = std::cos(w);
    float a0 = 1.f + alpha;
    if (kind_ == Kind::LowPass) b_ = {(1 - c) / 2, 1 - c, (1 - c) / 2};
    else if (kind_ == Kind::HighPass) b_ = {(1 + c) / 2, -(1 + c), (1 + c) / 2};
    else b_ = {alpha, 0.f, -alpha};
    // Dividing by a0 here spares Run a division per sample. The sample history is left alone, so a
    // moving cutoff does not restart the filter.
    for (float& b : b_) b /= a0;
    a1_ = -2.f * c / a0;
    a2_ = (1.f - alpha) / a0;
  }
  float Run(float x) {
    float y = b_[0] * x + b_[1] * x1_ + b_[2] * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older slot must be filled before the newer one is overwritten, otherwise both would hold
    // the current sample.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  Kind kind_;
  float q_;
  float tuned_ = -1.f;
  std::array<float, 3> b_{1, 0, 0};
  float a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

Wave ReadWave(const std::string& name) {
  if (name == "sine") return Wave::Sine;
  if (name == "triangle") return Wave::Triangle;
  if (name == "square") return Wave::Square;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  throw std::runtime_error("unknown wave '" + name + "'");
}

// Times are in seconds. A decay of 0 means no decay, and attack or release of 0 skips that ramp.
// fmRatio is the modulator's frequency as a multiple of the note's, and fmIndex the share by which
// it bends that frequency.
struct LayerDef {
  Wave wave = Wave::Sine;
  Sweep freq, lowPass, highPass, bandPass;
  float q = 0.9f;
  float gain = 1.f, attack = 0.002f, decay = 0.f, release = 0.005f;
  float pulse = 0.5f;
  float vibratoRate = 0.f, vibratoDepth = 0.f;  // Hz, semitones
  float fmRatio = 0.f, fmIndex = 0.f;
};

LayerDef ReadLayer(const nlohmann::json& j) {
  Params p(j);
  LayerDef l;
  l.wave = ReadWave(p.Text("wave", "sine"));
  l.freq = ReadSweep(j, "freq");
  l.lowPass = ReadSweep(j, "lowpass");
  l.highPass = ReadSweep(j, "highpass");
  l.bandPass = ReadSweep(j, "bandpass");
  l.q = p.Number("q", l.q);
  l.gain = p.Number("gain", l.gain);
  l.attack = p.Number("attack", l.attack);
  l.decay = p.Number("decay", l.decay);
  l.release = p.Number("release", l.release);
  l.pulse = p.Number("pulse", l.pulse);
  std::vector<float> vib = p.Numbers("vibrato");
  // Rate and depth are taken as a pair; a list of another length leaves vibrato off. The fm pair
  // below works the same way.
  if (vib.size() == 2) l.vibratoRate = vib[0], l.vibratoDepth = vib[1];
  std::vector<float> fm = p.Numbers("fm");
  if (fm.size() == 2) l.fmRatio = fm[0], l.fmIndex = fm[1];
  return l;
}

float Oscillator(Wave wave, float phase, float pulse, Random& noise) {
  // Subtracting the floor keeps f in the 0 to 1 range even for a negative phase, which an fmIndex
  // above 1 can produce by turning the frequency negative.
  float f = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * f);
    case Wave::Triangle: return 1.f - 4.f * std::abs(f - 0.5f);
    // The pulse is the share of the cycle spent high: 0.25 gives a quarter high and three quarters
    // low.
    case Wave::Square: return f < pulse ? 0.8f : -0.8f;
    case Wave::Saw: return 2.f * f - 1.f;
    case Wave::Noise: return noise.Unit() * 2.f - 1.f;
  }
  return 0.f;
}

// Adds one note of a layer into `out` from sample `first`, wrapping past the end when `wrap`.
void RenderNote(const LayerDef& l, float pitch, float start, float length, int rate, std::uint32_t seed,
                std::vector<float>& out, bool wrap) {
  Random noise(seed);
  // Filters are built per note, so no ringing carries over from the note before. Those that are
  // set run in series: low, high, then band pass.
  std::optional<Biquad> lp, hp, bp;
  if (l.lowPass.set) lp.emplace(Biquad::Kind::LowPass, 0.707f);
  if (l.highPass.set) hp.emplace(Biquad::Kind::HighPass, 0.707f);
  if (l.bandPass.set) bp.emplace(Biquad::Kind::BandPass, l.q);
  // A zero or negative length gives no loop passes, so a layer starting at or after the clip's end
  // adds nothing.
  int count = int(length * rate);
  long first = std::lround(start * rate);
  float phase = 0.f, modPhase = 0.f;
  for (int i = 0; i < count; ++i) {
    // Dividing by count - 1 makes a sweep land on its end value at the last sample; the lower
    // bound of 1 avoids 0 / 0 for a one-sample note.
    float t = float(i) / rate, progress = float(i) / std::max(count - 1, 1);
    // A positive pitch replaces the layer's own sweep; callers pass 0 to ask for the sweep.
    float f = pitch > 0 ? pitch : (l.freq.set ? l.freq.At(progress) : 440.f);
    // Depth is in semitones, hence the division by 12: a depth of 12 swings an octave up and down.
    if (l.vibratoDepth > 0) f *= std::pow(2.f, l.vibratoDepth / 12.f * std::sin(kTwoPi * l.vibratoRate * t));
    if (l.fmIndex > 0) {
      modPhase += f * l.fmRatio / rate;
      f *= 1.f + l.fmIndex * std::sin(kTwoPi * modPhase);
    }
    // Phase is summed step by step instead of computed as f * t, since a changing f would make
    // that product jump.
    phase += f / rate;
    float v = Oscillator(l.wave, phase, l.pulse, noise);
    if (lp) lp->Tune(l.lowPass.At(progress), float(rate)), v = lp->Run(v);
    if (hp) hp->Tune(l.highPass.At(progress), float(rate)), v = hp->Run(v);
    if (bp) bp->Tune(l.bandPass.At(progress), float(rate)), v = bp->Run(v);
    float env = l.attack > 0 ? std::min(1.f, t / l.attack) : 1.f;
    // Decay starts where the attack ends and falls to about 37% after one decay time.
    if (l.decay > 0) env *= std::exp(-std::max(0.f, t - l.attack) / l.decay);
    float left = length - t;
    // The release lies inside the note's length, fading its last part to zero, which is why
    // RenderMusic adds l.release to the length it asks for.
    if (l.release > 0 && left < l.release) env *= left / l.release;
    long at = first + i;
    // A tail beyond the loop's end lands at its start: in a 1000-sample loop, sample 1010 goes to
    // 10. The music then repeats without a cut.
    if (wrap) at %= long(out.size());
    else if (at >= long(out.size())) break;
    out[size_t(at)] += v * env * l.gain;
  }
}

void RenderEffect(const nlohmann::json& entry, int rate, std::uint32_t seed, std::vector<float>& out) {
  float clipLength = float(out.size()) / rate;
  int index = 0;
  for (const auto& j : entry.at("layers")) {
    LayerDef l = ReadLayer(j);
    Params p(j);
    float start = p.Number("start", 0.f);
    float length = p.Number("length", clipLength - start);
    // The seed depends on the layer's position, so inserting a layer changes the noise of those
    // after it.
    std::uint32_t layerSeed = Hash(seed, index++);
    if (j.contains("notes")) {
      float step = p.Number("step", 0.1f);
      // Without noteLength a note lasts the layer's whole length, so successive notes overlap.
      float noteLength = p.Number("noteLength", length);
      int n = 0;
      for (const auto& note : j["notes"])
        RenderNote(l, NoteFrequency(note.get<std::string>()), start + step * n, noteLength, rate, Hash(layerSeed, n), out, false), ++n;
    } else {
      RenderNote(l, 0.f, start, length, rate, layerSeed, out, false);
    }
  }
}

// Patterns are space-separated steps: a note ("C5"), "x" (a hit at the layer's
// own pitch), "." (rest) or "-" (the previous note holds one step longer).
void RenderMusic(const nlohmann::json& entry, int rate, std::uint32_t seed, std::vector<float>& out) {
  Params p(entry);
  float beat = 60.f / p.Number("bpm", 120.f);
  float loopBeats = p.Number("beats", 32.f);
  int index = 0;
  for (const auto& j : entry.at("tracks")) {
    LayerDef l = ReadLayer(j);
    Params t(j);
    float step = t.Number("step", 0.5f) * beat;
    float hold = t.Number("hold", 0.9f);  // share of its steps a note sounds
    std::vector<std::string> tokens;
    std::string pattern = t.Text("pattern", "");
    for (size_t at = 0; at < pattern.size();) {
      size_t end = pattern.find(' ', at);
      if (end == std::string::npos) end = pattern.size();
      if (end > at) tokens.push_back(pattern.substr(at, end - at));
      at = end + 1;
    }
    if (tokens.empty()) continue;
    // The beat cancels out: 32 beats at a step of 0.5 make 64 steps, and a shorter pattern repeats
    // to fill them.
    int steps = int(std::lround(loopBeats * beat / step));
    std::uint32_t trackSeed = Hash(seed, index++);
    for (int s = 0; s < steps; ++s) {
      const std::string& token = tokens[s % tokens.size()];
      // Rests and holds start no sound. A hold was already counted in the length of the note
      // before it.
      if (token == "." || token == "-") continue;
      int length = 1;
      while (tokens[(s + length) % tokens.size()] == "-" && length < int(tokens.size())) ++length;
      float pitch = token == "x" ? 0.f : NoteFrequency(token);
      // At 120 bpm and step 0.5 a step lasts 0.25 s, so "C5 -" with hold 0.9 sounds for 2 * 0.25 *
      // 0.9 = 0.45 s plus the release.
      RenderNote(l, pitch, s * step, length * step * hold + l.release, rate, Hash(trackSeed, s), out, true);
    }
  }
}

}  // namespace

float NoteFrequency(const std::string& note) {
  // C to G are negative because octave numbers change at C, not at A: C4 lies 9 semitones below
  // A4.
  static const int offsets[] = {0, 2, -9, -7, -5, -4, -2};  // A B C D E F G from A
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw std::runtime_error("bad note '" + note + "'");
  int semitone = offsets[note[0] - 'A'];
  size_t at = 1;
  if (note[at] == '#') ++semitone, ++at;
  else if (note[at] == 'b') --semitone, ++at;
  int octave = std::stoi(note.substr(at));
  // Eb3 is -5 for E, -1 for the flat and -12 for the octave: -18 semitones, or about 155.6 Hz.
  return 440.f * std::pow(2.f, (semitone + (octave - 4) * 12) / 12.f);
}

std::vector<float> RenderClip(const nlohmann::json& entry, int rate, std::uint32_t seed) {
  Params p(entry);
  bool music = p.Text("kind", "effect") == "music";
  // The defaults for beats and bpm must match those in RenderMusic, or the loop would not fill its
  // buffer exactly.
  float length = music ? p.Number("beats", 32.f) * 60.f / p.Number("bpm", 120.f) : p.Number("length", 0.5f);
  std::vector<float> out(size_t(std::max(1.f, length * rate)), 0.f);
  if (music) RenderMusic(entry, rate, seed, out);
  else RenderEffect(entry, rate, seed, out);
  // Every clip is brought to the same peak, well short of clipping.
  float peak = 0.f;
  for (float v : out) peak = std::max(peak, std::abs(v));
  // Scaling to a common peak makes layer gains relative: doubling them all changes nothing. A
  // silent clip is left as it is, avoiding a division by zero.
  float target = p.Number("peak", 0.8f);
  if (peak > 0.f)
    for (float& v : out) v *= target / peak;
  // Music is not faded, since its tails already wrap round and a fade would put a dip in the loop.
  if (!music) {
    // Short fades at both ends so no clip starts or stops with a click.
    size_t fade = std::min(out.size() / 2, size_t(rate * 0.003f));
    for (size_t i = 0; i < fade; ++i) {
      float k = float(i) / fade;
      out[i] *= k;
      out[out.size() - 1 - i] *= k;
    }
  }
  return out;
}

void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate) {
  std::ofstream out(path, std::ios::binary);
  // Bytes are written lowest first, as WAV requires, whatever the byte order of the machine.
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff)); };
  auto u16 = [&](std::uint16_t v) { out.put(char(v & 0xff)), out.put(char(v >> 8)); };
  std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
  // 36 is the rest of the header after the size field: 4 for WAVE, 24 for the format chunk and 8
  // for the data chunk's head.
  out.write("RIFF", 4), u32(36 + dataBytes), out.write("WAVE", 4);
  out.write("fmt ", 4), u32(16), u16(1), u16(1), u32(std::uint32_t(sampleRate)), u32(std::uint32_t(sampleRate * 2)), u16(2), u16(16);
  out.write("data", 4), u32(dataBytes);
  // Clamping comes first because a value beyond the 16-bit range would wrap to the opposite sign
  // and crackle.
  for (float v : samples) u16(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f))));
  // A stream that failed to open stays failed, so this one test also catches a bad path.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void GenerateSound(const nlohmann::json& table, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const auto& file : std::filesystem::directory_iterator(folder))
    if (file.path().extension() == ".wav") std::filesystem::remove(file.path());
  const int rate = table.value("sampleRate", 44100);
  const std::uint32_t seed = table.value("seed", 1u);
  for (const auto& entry : table.at("sounds")) {
    std::string name = entry.value("name", std::string());
    if (name.empty()) throw std::runtime_error("a sound without a name");
    try {
      // The seed uses the sound's name and not its position, so reordering the table leaves its
      // noise unchanged.
      WriteWav(folder / (name + ".wav"), RenderClip(entry, rate, HashText(seed, name.c_str())), rate);
    } catch (const std::exception& e) {
      throw std::runtime_error("sound '" + name + "': " + e.what());
    }
  }
}

}  // namespace assets
