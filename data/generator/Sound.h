#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace assets {

// Synthesises every clip of the sound table into `folder` as NAME.wav
// (mono, 16-bit, the table's sample rate). WAVs already there are removed first.
void GenerateSound(const nlohmann::json& table, const std::filesystem::path& folder);

// Frequency in Hz of a note name such as "A4", "C#5" or "Eb3".
float NoteFrequency(const std::string& note);

// One clip rendered to floating-point samples in [-1, 1].
std::vector<float> RenderClip(const nlohmann::json& entry, int sampleRate, std::uint32_t seed);

void WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate);

}  // namespace assets
