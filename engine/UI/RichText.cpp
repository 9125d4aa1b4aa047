/*
 * Splits marked-up text into runs of one style in a single pass. Characters gather in a pending
 * buffer while a bold depth and a stack of colours track the open tags. A recognised tag first
 * flushes the buffer in the style that held so far and then changes the style; anything
 * unrecognised is copied as text.
 */
#include "engine/UI/RichText.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/Core/ColorText.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The character is taken as unsigned because tolower is undefined for negative values other than
  // EOF.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<Color> NamedOrHexColor(std::string_view value) {
  static const std::map<std::string, Color> names{
      {"red", {1.f, 0.f, 0.f, 1.f}},      {"green", {0.f, 0.5f, 0.f, 1.f}},     {"blue", {0.f, 0.f, 1.f, 1.f}},
      {"white", {1.f, 1.f, 1.f, 1.f}},    {"black", {0.f, 0.f, 0.f, 1.f}},      {"yellow", {1.f, 0.92f, 0.016f, 1.f}},
      {"cyan", {0.f, 1.f, 1.f, 1.f}},     {"magenta", {1.f, 0.f, 1.f, 1.f}},    {"orange", {1.f, 0.65f, 0.f, 1.f}},
      {"grey", {0.5f, 0.5f, 0.5f, 1.f}},
  };
  // Strips one pair of matching quotes; the length check keeps a lone quote from counting as both
  // ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (auto it = names.find(Lower(value)); it != names.end()) return it->second;
  return ParseHexColor(value);
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  // The innermost open colour is on top, so closing it brings back the one around it.
  std::vector<Color> colors;
  int boldDepth = 0;
  std::string pending;

  // Must run before boldDepth or colors change, since it reads both. Neighbours of equal style are
  // joined, so an empty bold pair between "a" and "b" still gives the single run "ab".
  auto flush = [&] {
    if (pending.empty()) return;
    TextRun run{std::move(pending), boldDepth > 0, colors.empty() ? std::nullopt : std::optional<Color>(colors.back())};
    pending.clear();
    if (!runs.empty() && runs.back().bold == run.bold && runs.back().color == run.color) {
      runs.back().text += run.text;
    } else {
      runs.push_back(std::move(run));
    }
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        // The nearest closing bracket may belong to a later tag: in "1 < 2 <b>" the first
        // candidate is " 2 <b", which matches nothing.
        std::string_view inner = text.substr(i + 1, close - i - 1);
        std::string tag = Lower(inner);
        bool handled = true;
        if (tag == "b") {
          flush();
          ++boldDepth;
        } else if (tag == "/b" && boldDepth > 0) {
          flush();
          --boldDepth;
        } else if (tag == "/color" && !colors.empty()) {
          flush();
          colors.pop_back();
        } else if (tag.rfind("color=", 0) == 0) {
          // The value is cut from the original text after the six characters of "color=". An
          // unknown colour leaves the tag visible as text and opens nothing, so its closing tag
          // pops no colour of its own.
          auto color = NamedOrHexColor(inner.substr(6));
          if (color) {
            flush();
            colors.push_back(*color);
          } else {
            handled = false;
          }
        } else {
          handled = false;
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    // For an unhandled tag only the opening bracket is copied here, and the scan goes on right
    // behind it, so a real tag further inside is still found.
    pending.push_back(text[i]);
    ++i;
  }
  flush();
  return runs;
}

}  // namespace engine
