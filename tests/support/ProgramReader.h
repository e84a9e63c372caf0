#pragma once

// An instrument's reader of IEEE 488.2 program messages, for test instruments and the fuzz
// target's: fed every byte the instrument receives, in order, as one stream (a string or block
// that one write leaves open goes on in the next, and takes in whatever comes after it), it hands
// out each message it ends with its units, and tells which of them the instrument answers.
//
// A program message as IEEE 488.2 writes it: units separated by ";", ended by a newline; a unit is
// white space, a header (case-insensitive; "*" and a mnemonic, or mnemonics joined by ":" with an
// optional ":" before them; "?" at its end for a query), then optionally white space and data
// elements separated by "," (white space around it). Data elements: strings ("..." or '...', the
// quote doubled inside for one), definite-length blocks ("#", a digit d from 1 to 9, d digits,
// that many bytes), indefinite blocks ("#0", up to the newline on a raw socket, where no END
// comes; up to END otherwise), and anything else up to white space, ",", ";" or the newline
// (numbers, character data, "#H", "#Q" and "#B" numbers). White space is every byte 0x00-0x09 and
// 0x0B-0x20. A known query given data it takes none of (`*IDN? 5`) is answered: an instrument that
// refuses it answers less.
//
// Where the standard leaves room, an instrument follows one reading of each (Readings). A strict
// instrument also checks what it reads as the standard defines it: every mnemonic begins with a
// letter and has at most 12 letters, digits or "_"; every data element that is neither a string
// nor a block is a decimal number (sign, digits with a point, an exponent, white space allowed
// before and after the exponent's "E"), optionally followed by a suffix ("V", "MHZ", "/S",
// "S-1"), character data (a mnemonic), or a "#H", "#Q" or "#B" number; an expression "(...)" is
// taken by none of its commands. Any instrument takes only the headers it knows: strictly, another
// header is a fault like any other; else its unit is read on, strings and blocks whole, and only
// goes unanswered.
//
// A unit in error (a fault in its header or data, a header the instrument does not know) gets no
// answer; the rest of it is skipped up to its ";" or newline: byte by byte, quotes and "#" read
// as text, or, on an instrument whose lexer reads strings and blocks before it parses, with the
// strings and blocks in it read whole.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Morvane::Test {

// How the instrument reads where instruments differ.
struct Readings {
  // A newline inside a string ends the message (the unterminated string is an error), as an
  // instrument does that takes each newline as the end of its input; else it is data.
  bool newlineEndsString = false;
  // A quote or "#" where no data element starts (after text, after an element without ",", right
  // after a header, in a unit already in error) opens a string or block, as a lexer does that
  // reads them before it parses; else it is text of a unit in error, and the look for the unit's
  // end ignores quotes and "#".
  bool lenientLexer = false;
  // After a command error in a unit the rest of the message is dropped; else the next unit is read.
  bool dropAfterError = false;
  // A header run directly into a byte that is not white space, ";" or the newline (`*IDN?"x"`,
  // `*IDN?,`) is taken, whatever follows in the unit ignored (strings and blocks in it still
  // hide ";" and newlines); else it is a syntax error.
  bool headerRunOn = false;
  // A ":" before a common header (":*IDN?") is taken; else it is a syntax error.
  bool colonCommon = false;
};

// Which headers an instrument knows: upper case, without a leading ":", a query's with its "?".
using KnownHeaders = std::function<bool(std::string_view header)>;

// Knows these headers (any letter case) and no other.
inline KnownHeaders KnowsOnly(std::initializer_list<std::string_view> headers) {
  std::set<std::string, std::less<>> known;
  for (const std::string_view header : headers) {
    std::string upper(header);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    known.insert(std::move(upper));
  }
  return [known = std::move(known)](std::string_view header) { return known.count(header) != 0; };
}

// What an instrument is, as far as reading goes.
struct ReaderOptions {
  Readings readings;
  // Checks headers and data elements as IEEE 488.2 defines them (see the top).
  bool strict = false;
  // The headers it knows; every header when empty.
  KnownHeaders knows;
  // The response message units of its answer to "*LRN?" (a learn string: one unit per setting).
  int learnUnits = 1;
  // A raw socket: no END; a write's last byte ends nothing. Else each write's last byte comes with
  // END, which ends the message and whatever is open in it.
  bool socket = true;
};

// One program message unit as read.
struct ProgramUnit {
  std::string header;        // upper case, without a leading ":"; empty when the unit has none
  std::uint64_t origin = 0;  // the write it began in
  bool trusted = false;      // that write's headers are all known (a command of the controller's own)
  std::size_t from = 0;      // its bytes in its message: from its first byte
  std::size_t to = 0;        // to its ";" or newline, or the message's end
  bool query = false;
  bool error = false;        // a fault in its header or data, or a header the instrument does not know
  bool runOn = false;        // its header ran into other bytes, and what follows it is ignored
  int answerUnits = 0;       // the response message units of its answer: 1, or a learn string's
  [[nodiscard]] bool Answered() const { return query && !error; }
};

// One program message as read: its units, the write its first byte came in, and its size (the
// newline that ended it included), so that a reader of the stream can cut it out.
struct ProgramMessage {
  std::vector<ProgramUnit> units;
  std::uint64_t origin = 0;
  std::size_t size = 0;
  [[nodiscard]] bool Answers() const {
    return std::any_of(units.begin(), units.end(), [](const ProgramUnit& unit) { return unit.Answered(); });
  }
};

class ProgramReader {
 public:
  explicit ProgramReader(ReaderOptions options = {}) : options(std::move(options)) {}

  // Reads one write, which came `origin`-th; `trusted`: every header in it is one the instrument
  // knows. Hands out the messages it ended.
  std::vector<ProgramMessage> Read(std::string_view bytes, std::uint64_t origin = 0, bool trusted = false) {
    std::vector<ProgramMessage> ended;
    done = &ended;
    write = origin;
    trustedWrite = trusted;
    for (const char c : bytes) {
      if (!begun) {
        begun = true;
        message = ProgramMessage{{}, origin, 0};
      }
      at = message.size++;
      Step(static_cast<unsigned char>(c));
    }
    if (!options.socket && begun) {
      at = message.size;
      if (state == State::String || state == State::Hash || state == State::BlockDigits || state == State::BlockData)
        Error();
      if (state == State::Text || state == State::TextSpace) EndText();
      EndMessage();
    }
    done = nullptr;
    return ended;
  }

  // Whether the next byte begins a message.
  [[nodiscard]] bool AtMessageStart() const { return !begun; }

 private:
  enum class State {
    UnitStart,     // before a header
    Colon,         // after a ":" that begins a header
    Header,        // in a header
    DataStart,     // where a data element starts (after the header's white space, or a ",")
    Text,          // in a data element that is neither a string nor a block
    TextSpace,     // in white space after a number, which an exponent or suffix may follow
    AfterElement,  // after a data element, or right after the header at ";" or the newline
    String,
    StringQuote,   // at a quote inside a string: doubled, or the end of the string
    Hash,          // after "#"
    BlockDigits,   // in a definite-length block's length
    BlockData,
    Indefinite,
    Skip,          // in a unit in error (or a message being dropped): up to ";" or the newline
  };

  static constexpr std::size_t kMnemonic = 12;  // the most bytes of a mnemonic, strictly read
  static constexpr std::size_t kTokenKept = 256;  // a longer element is a fault, strictly read

  static bool IsWhite(unsigned char c) { return c <= 0x20 && c != '\n'; }
  static bool IsAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
  static bool IsQuote(unsigned char c) { return c == '"' || c == '\''; }

  // A mnemonic: a letter, then letters, digits or "_"; strictly, at most 12 of them.
  bool IsMnemonic(std::string_view text) const {
    return !text.empty() && IsAlpha(text[0]) && (!options.strict || text.size() <= kMnemonic) &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return IsAlpha(c) || IsDigit(c) || c == '_'; });
  }

  // A suffix: "/" or not, then units joined by "/" or ".", each letters and an exponent ("-" or
  // not, and a digit).
  static bool IsSuffix(std::string_view text) {
    std::size_t i = text.substr(0, 1) == "/" ? 1 : 0;
    for (;;) {
      const std::size_t letters = i;
      while (i < text.size() && IsAlpha(text[i])) ++i;
      if (i == letters) return false;
      if (i < text.size() && text[i] == '-') ++i;
      if (i < text.size() && IsDigit(text[i])) {
        ++i;
      } else if (text[i - 1] == '-') {
        return false;
      }
      if (i == text.size()) return true;
      if (text[i] != '/' && text[i] != '.') return false;
      ++i;
    }
  }

  // A decimal number, then optionally a suffix; a space stands for the white space between them
  // and around the exponent's "E".
  static bool IsDecimal(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
      const std::size_t start = i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      return i - start;
    };
    const auto spaces = [&] {
      while (i < text.size() && text[i] == ' ') ++i;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
      ++i;
      mantissa += digits();
    }
    if (mantissa == 0) return false;
    const std::size_t end = i;
    spaces();
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
      ++i;
      spaces();
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
      if (digits() == 0) i = end;  // no exponent: what follows the number may be a suffix
      spaces();
    }
    return i == text.size() || IsSuffix(text.substr(i));
  }

  // A data element that is neither a string nor a block.
  bool IsElement(std::string_view text) const {
    if (text.size() >= 3 && text[0] == '#') {
      const std::string_view digits = std::string_view(text).substr(2);
      const char* allowed = nullptr;
      switch (std::toupper(static_cast<unsigned char>(text[1]))) {
        case 'H': allowed = "0123456789ABCDEFabcdef"; break;
        case 'Q': allowed = "01234567"; break;
        case 'B': allowed = "01"; break;
        default: return false;
      }
      return digits.find_first_not_of(allowed) == std::string_view::npos;
    }
    return IsMnemonic(text) || IsDecimal(text);
  }

  void NewUnit() {
    unit = ProgramUnit{};
    unit->origin = write;
    unit->trusted = trustedWrite;
    unit->from = at;
  }

  // A fault in the unit at hand: the rest of it is skipped.
  void Error() {
    if (unit && !unit->runOn) unit->error = true;
    state = State::Skip;
  }

  // A quote or "#" where no data element starts.
  void NotData(unsigned char c) {
    Error();
    if (options.readings.lenientLexer) Open(c, State::Skip);
  }

  // A string or block begins at c, after which reading goes on in `then`.
  void Open(unsigned char c, State then) {
    after = then;
    if (IsQuote(c)) {
      quote = c;
      state = State::String;
    } else {
      state = State::Hash;
    }
  }

  // The header is read whole: is it one, and is it known?
  void EndHeader() {
    const std::string& header = unit->header;
    const bool common = header.front() == '*';
    if (colon && common && !options.readings.colonCommon) return Error();
    unit->query = header.back() == '?';
    std::string_view body(header);
    body.remove_prefix(common ? 1 : 0);
    body.remove_suffix(unit->query ? 1 : 0);
    bool valid = !body.empty() && body.back() != ':';
    for (std::size_t from = 0; valid && from < body.size();) {
      const std::size_t end = std::min(body.find(':', from), body.size());
      valid = IsMnemonic(body.substr(from, end - from));
      from = end + 1;
    }
    if (!valid) return Error();
    if (unit->query) unit->answerUnits = header == "*LRN?" ? options.learnUnits : 1;
    // Strictly, a header it does not know is a fault like any other; else the unit is read on,
    // strings and blocks whole, and only goes unanswered.
    if (!unit->trusted && options.knows && !options.knows(header)) {
      if (options.strict) return Error();
      unit->error = true;
    }
  }

  // A data element that is neither a string nor a block is read whole: strictly, is it one?
  void EndText() {
    if (options.strict && (token.size() > kTokenKept || !IsElement(token))) Error();
    token.clear();
  }

  void EndUnit() {
    if (unit) {
      const bool failed = unit->error;
      unit->to = at;
      message.units.push_back(std::move(*unit));
      unit.reset();
      dropping = dropping || (failed && options.readings.dropAfterError);
    }
    state = dropping ? State::Skip : State::UnitStart;
  }

  void EndMessage() {
    EndUnit();
    done->push_back(std::move(message));
    message = {};
    begun = dropping = false;
    state = State::UnitStart;
  }

  void Step(unsigned char c) {
    for (;;) {
      switch (state) {
        case State::UnitStart:
          if (IsWhite(c) || c == ';') return;  // an empty unit is none
          if (c == '\n') return EndMessage();
          NewUnit();
          colon = c == ':';
          if (colon) {
            state = State::Colon;
          } else if (c == '*' || IsAlpha(c)) {
            unit->header.assign(1, static_cast<char>(std::toupper(c)));
            state = State::Header;
          } else if (IsQuote(c) || c == '#') {
            NotData(c);
          } else {
            Error();
          }
          return;
        case State::Colon:
          if (c == '*' || IsAlpha(c)) {
            unit->header.assign(1, static_cast<char>(std::toupper(c)));
            state = State::Header;
            return;
          }
          Error();
          continue;
        case State::Header: {
          const bool asked = unit->header.back() == '?';
          const bool common = unit->header.front() == '*';
          if (!asked && (IsAlpha(c) || IsDigit(c) || c == '_' || c == '?' || (c == ':' && !common))) {
            unit->header += static_cast<char>(std::toupper(c));
            return;
          }
          EndHeader();
          if (state == State::Skip) continue;
          if (IsWhite(c)) {
            state = State::DataStart;
            comma = false;
            return;
          }
          if (c == ';' || c == '\n') {
            state = State::AfterElement;
          } else if (options.readings.headerRunOn) {
            unit->runOn = true;
            state = State::DataStart;
            comma = false;
          } else {
            Error();
          }
          continue;
        }
        case State::DataStart:
          if (IsWhite(c)) return;
          if (c == ';' || c == '\n' || c == ',') {
            if (comma || c == ',') {
              Error();  // an empty element
              if (c == ',') return;
            } else {
              state = State::AfterElement;
            }
            continue;
          }
          if (IsQuote(c) || c == '#') return Open(c, State::AfterElement);
          state = State::Text;
          continue;
        case State::Text:
          if (IsWhite(c) || c == ',' || c == ';' || c == '\n') {
            // Strictly, white space after a number may come before its exponent or suffix.
            if (IsWhite(c) && options.strict && !token.empty() && std::strchr("+-.0123456789", token[0]) != nullptr) {
              state = State::TextSpace;
              return;
            }
            EndText();
            if (state == State::Skip) continue;  // a fault in it: the unit is skipped from here
            if (IsWhite(c)) {
              state = State::AfterElement;
              return;
            }
            if (c == ',') {
              state = State::DataStart;
              comma = true;
              return;
            }
            state = State::AfterElement;
            continue;
          }
          if (IsQuote(c) || c == '#') {
            token.clear();
            return NotData(c);
          }
          if (options.strict && token.size() <= kTokenKept) token += static_cast<char>(c);
          return;
        case State::TextSpace:
          if (IsWhite(c)) return;
          if (c != ',' && c != ';' && c != '\n' && token.size() <= kTokenKept) token += ' ';
          state = State::Text;
          continue;
        case State::AfterElement:
          if (IsWhite(c)) return;
          if (c == ',') {
            state = State::DataStart;
            comma = true;
            return;
          }
          if (c == ';') return EndUnit();
          if (c == '\n') return EndMessage();
          if (IsQuote(c) || c == '#') return NotData(c);
          return Error();  // two elements without a ","
        case State::String:
          if (c == quote) {
            state = State::StringQuote;
          } else if (c == '\n' && options.readings.newlineEndsString) {
            Error();
            EndMessage();
          }
          return;
        case State::StringQuote:
          if (c == quote) {
            state = State::String;
            return;
          }
          state = after;
          continue;
        case State::Hash:
          if (c == '0') {
            state = State::Indefinite;
          } else if (c >= '1' && c <= '9') {
            digits = c - '0';
            length = 0;
            state = State::BlockDigits;
          } else if (std::strchr("HQBhqb", c) != nullptr && c != 0) {
            // A number in base 16, 8 or 2.
            if (after == State::AfterElement) {
              token.assign({'#', static_cast<char>(c)});
              state = State::Text;
            } else {
              state = State::Skip;
            }
          } else {
            Error();
            continue;
          }
          return;
        case State::BlockDigits:
          if (!IsDigit(c)) {
            Error();
            continue;
          }
          length = std::min<std::uint64_t>(length * 10 + (c - '0'), 1ull << 40);
          if (--digits == 0) state = length > 0 ? State::BlockData : after;
          return;
        case State::BlockData:
          if (--length == 0) state = after;
          return;
        case State::Indefinite:
          if (c == '\n' && options.socket) {
            state = after;
            continue;
          }
          return;
        case State::Skip:
          if (c == ';' && !dropping) return EndUnit();
          if (c == '\n') return EndMessage();
          if (options.readings.lenientLexer && (IsQuote(c) || c == '#')) Open(c, State::Skip);
          return;
      }
    }
  }

  ReaderOptions options;
  State state = State::UnitStart;
  State after = State::AfterElement;  // where reading goes on after a string or block
  bool begun = false;                 // a message has begun
  bool dropping = false;              // the rest of the message is dropped
  bool colon = false;                 // the header began with ":"
  bool comma = false;                 // the data element is one after a ","
  unsigned char quote = '"';
  int digits = 0;
  std::uint64_t length = 0;
  std::string token;  // the data element being read, strictly: its first bytes
  std::optional<ProgramUnit> unit;
  ProgramMessage message;
  std::vector<ProgramMessage>* done = nullptr;
  std::size_t at = 0;  // the byte at hand, in its message
  std::uint64_t write = 0;
  bool trustedWrite = false;
};

}  // namespace Morvane::Test
