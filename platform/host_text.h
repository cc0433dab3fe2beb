// Host text files: how the system's lines (IBM PC characters, code page 437) become the bytes of
// the plain text files of the host and back. Pure byte work, the one home of it for saved texts,
// import and export:
//
//   writing  every line ends in CR LF; its characters are the codes themselves (as DOS wrote
//            them), or in UTF-8 each code's glyph (a tab stays a tab, NUL becomes a blank), so
//            that the file reads as it looked on the screen and loads back to the same codes.
//   reading  CR LF, LF or a lone CR ends a line; Ctrl-Z ends the text only where it stands at the
//            end of the file (DOS tools append it), so that a line holding the character 26 reads
//            back whole. A file that is valid
//            UTF-8 and holds multi-byte sequences is read as UTF-8, any other as code page 437.
//            A character with no code page 437 form becomes "?", and the positions of those are
//            kept so that the caller can tell the user how many there were. NUL becomes a blank,
//            so that no line read can look like a segmented coded line.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace zarn::platform {

// How the text files the system writes are encoded.
enum class TextEncoding { Cp437, Utf8 };

// The encoding a setting names: "cp437" or "utf-8" (also "utf8"), in any case; nothing for any
// other name.
std::optional<TextEncoding> text_encoding_named(std::string_view name);

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr int kEndOfText = 26;  // Ctrl-Z: the DOS end-of-file mark
// A text line is at most one screen row.
inline constexpr std::size_t kScreenLine = 80;

// The bytes of a line in a file of the encoding, without its line end.
std::string encode_line(std::string_view line, TextEncoding enc);

// A line of a text file and the bytes that ended it ("\r\n", "\n", "\r", or nothing for a last
// line without an end).
struct EndedLine {
  Text text;
  Text end;
};

// Splits the bytes of a text file into lines; the bytes may come in pieces of any size. A last
// line without a line end is a line when it is not empty. Ctrl-Z characters with nothing after
// them end the text; any other Ctrl-Z is a character of its line.
class LineSplitter {
 public:
  void feed(std::string_view bytes);
  // No more bytes will come: what is left becomes the last line.
  void finish();
  // The next whole line without its end, or nothing when none is waiting.
  std::optional<Text> next();
  // The same, with the bytes that ended it.
  std::optional<EndedLine> next_ended();
  // True once finish() has been called.
  bool ended() const { return ended_; }

 private:
  void end_line(std::string_view end);
  void take(char ch);

  Text line_;
  std::deque<EndedLine> lines_;
  std::size_t end_marks_ = 0;  // Ctrl-Z characters seen and not yet known to be text
  bool after_cr_ = false;
  bool ended_ = false;
};

// Decides a file's encoding from its lines: UTF-8 when every line is valid UTF-8 and at least
// one holds a multi-byte sequence.
class EncodingSniffer {
 public:
  void feed(std::string_view line);
  TextEncoding encoding() const {
    return valid_ && multibyte_ ? TextEncoding::Utf8 : TextEncoding::Cp437;
  }

 private:
  bool valid_ = true;
  bool multibyte_ = false;
};

// A line read from a file, in the system's characters.
struct DecodedLine {
  Text text;
  std::vector<std::size_t> replaced;  // 0-based positions of the "?" that stand for characters
                                      // with no code page 437 form, ascending
};

// The line's bytes as the system's characters. `first` marks the file's first line, where a
// UTF-8 byte-order mark is dropped.
DecodedLine decode_line(std::string_view bytes, TextEncoding enc, bool first = false);

// Where a line longer than a screen row is cut: after character 80 when character 81 is a blank,
// else after the last blank, ":", ";", ",", ".", "?" or "!" among characters 1-80, else after
// character 80. Returns the length of the first part (the line's length when it is not longer
// than a row); the rest is a line of its own.
std::size_t line_cut(std::string_view line);

}  // namespace zarn::platform
