/*
 * Turns styled runs of text into positioned pieces, line by line, with SDL_ttf doing the
 * measuring. LayoutText cuts the runs into word, space and newline tokens, measures them and
 * places them at a running x, joining neighbours of one style into a single piece. Measurements
 * all go through Font, which opens a weight and size on first use and keeps it in a static map. If
 * a font cannot be opened, widths and line height come out as 0, so pieces are still made but
 * nothing wraps.
 */
#include "engine/UI/TextLayout.h"

#include <SDL_ttf.h>

#include <map>
#include <memory>

#include "engine/Core/Log.h"

namespace engine::detail {
namespace {

constexpr const char* RegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FontCloser {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

// Fonts for measuring, kept for the whole run; the library stays initialised
// so that they can be closed safely at exit.
TTF_Font* Font(bool bold, int pixelSize) {
  // The static initialiser runs TTF_Init on the first call alone, so a failure is logged once and
  // later calls return null.
  static bool ready = [] {
    if (TTF_Init() != 0) {
      Log::Error(std::string("text measuring is unavailable: ") + TTF_GetError());
      return false;
    }
    return true;
  }();
  static std::map<std::pair<bool, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts;
  if (!ready) return nullptr;
  // Clamped before the key is built, so sizes of 0 and below share the entry for size 1.
  pixelSize = std::max(1, pixelSize);
  auto key = std::make_pair(bold, pixelSize);
  auto it = fonts.find(key);
  if (it == fonts.end()) {
    const char* path = bold ? BoldFont : RegularFont;
    std::unique_ptr<TTF_Font, FontCloser> font(TTF_OpenFont(path, pixelSize));
    if (!font) Log::Error(std::string("cannot open font ") + path + ": " + TTF_GetError());
    it = fonts.emplace(key, std::move(font)).first;  // a failure is remembered, so reported once
  }
  return it->second.get();
}

enum class TokenKind { Word, Space, Newline };

// Both members point into the caller's runs, which must stay alive and unchanged while the tokens
// are in use.
struct Token {
  std::string_view text;
  const TextRun* run;
  TokenKind kind;
};

// Neighbouring spaces form one token and each "\n" is its own, so "a  b\n" gives "a", "  ", "b",
// "\n". Tokens end with their run, so a word that changes style midway is two tokens and may wrap
// between them.
std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
  std::vector<Token> tokens;
  for (auto& run : runs) {
    std::string_view s = run.text;
    std::size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '\n') {
        tokens.push_back({s.substr(i, 1), &run, TokenKind::Newline});
        ++i;
        continue;
      }
      bool space = s[i] == ' ';
      std::size_t j = i;
      while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == space) ++j;
      tokens.push_back({s.substr(i, j - i), &run, space ? TokenKind::Space : TokenKind::Word});
      i = j;
    }
  }
  return tokens;
}

// Splits a word wider than `width` into pieces that each fit (at least one character each),
// between UTF-8 characters.
std::vector<std::string_view> BreakWord(std::string_view word, bool bold, int pixelSize, float width) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start < word.size()) {
    std::size_t end = start;
    std::size_t fits = start;
    while (end < word.size()) {
      // Moves past the continuation bytes (10xxxxxx) to the next character's first byte, so a
      // two-byte "é" is never cut in half.
      std::size_t next = end + 1;
      while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
      // The first character is taken unmeasured, even if it is wider than the line; otherwise the
      // piece would be empty and the outer loop would never advance.
      if (fits > start && MeasureTextWidth(word.substr(start, next - start), bold, pixelSize) > width) break;
      fits = end = next;
    }
    pieces.push_back(word.substr(start, fits - start));
    start = fits;
  }
  return pieces;
}

}  // namespace

bool FontsAvailable() { return Font(false, 16) != nullptr && Font(true, 16) != nullptr; }

float MeasureTextWidth(std::string_view utf8, bool bold, int pixelSize) {
  TTF_Font* font = Font(bold, pixelSize);
  if (!font || utf8.empty()) return 0.f;
  // SDL_ttf needs a terminated string, which a view into a longer text does not give.
  std::string text(utf8);
  int w = 0, h = 0;
  TTF_SizeUTF8(font, text.c_str(), &w, &h);
  return static_cast<float>(w);
}

float FontLineSkip(int pixelSize) {
  TTF_Font* font = Font(false, pixelSize);
  return font ? static_cast<float>(TTF_FontLineSkip(font)) : 0.f;
}

TextBlock LayoutText(const std::vector<TextRun>& runs, int pixelSize, float wrapWidth, float lineSpacing,
                     LongWords longWords) {
  TextBlock block;
  // Set before the early return, so an empty text still reports its line height, with no lines and
  // height 0.
  block.lineHeight = FontLineSkip(pixelSize) * lineSpacing;
  auto tokens = Tokenize(runs);
  if (tokens.empty()) return block;

  int line = 0;
  float x = 0.f;
  float contentEnd = 0.f;  // where the line's last word ends: trailing spaces take no room
  bool wrapped = false;    // the current line began at a wrap, not at "\n"
  auto endLine = [&] {
    block.lineWidths.push_back(contentEnd);
    ++line;
    x = 0.f;
    contentEnd = 0.f;
  };
  for (auto& token : tokens) {
    if (token.kind == TokenKind::Newline) {
      endLine();
      wrapped = false;
      continue;
    }
    float w = MeasureTextWidth(token.text, token.run->bold, pixelSize);
    if (token.kind == TokenKind::Space && x == 0.f && wrapped) continue;
    // A word wider than the whole line (a long path, a JSON text) is broken between characters.
    std::vector<std::string_view> parts = {token.text};
    if (longWords == LongWords::Break && token.kind == TokenKind::Word && wrapWidth > 0.f && w > wrapWidth) {
      parts = BreakWord(token.text, token.run->bold, pixelSize, wrapWidth);
    }
    for (auto part : parts) {
      if (parts.size() > 1) w = MeasureTextWidth(part, token.run->bold, pixelSize);
      // Only words wrap, so the space before one stays on the old line, outside its width. With
      // wrapWidth 100, a word of 60, a space of 5 and a word of 40 reach 105: the first line ends
      // at 60 and the second word starts at x 0. The x > 0 test avoids an empty line before an
      // overlong word.
      if (token.kind == TokenKind::Word && wrapWidth > 0.f && x > 0.f && x + w > wrapWidth) {
        endLine();
        wrapped = true;
      }
      auto& pieces = block.pieces;
      if (!pieces.empty() && pieces.back().line == line && pieces.back().bold == token.run->bold &&
          pieces.back().color == token.run->color) {
        pieces.back().text.append(part);
        pieces.back().width += w;
      } else {
        pieces.push_back({std::string(part), token.run->bold, token.run->color, x, w, line});
      }
      x += w;
      if (token.kind == TokenKind::Word) contentEnd = x;
    }
  }
  // Closes the last line, which no token ended; a text ending in "\n" therefore gets an empty line
  // after it.
  endLine();
  for (float w : block.lineWidths) block.width = std::max(block.width, w);
  block.height = static_cast<float>(block.lineWidths.size()) * block.lineHeight;
  return block;
}

}  // namespace engine::detail
