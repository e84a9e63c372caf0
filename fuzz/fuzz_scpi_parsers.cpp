// Response parsing, definite-length block reading and the simulation's message splitting on
// arbitrary bytes: nothing may crash, and only the documented exceptions may come out.
// The first byte chooses the parser; the rest is the text.

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/io/DefiniteLengthBlock.h"
#include "driver/io/ParserFormatters.h"
#include "driver/io/ScpiFormattedIo.h"
#include "driver/io/ScpiText.h"
#include "driver/io/SimulationInstrumentIo.h"

using namespace Morvane::OstrelLibraries::ScpiIoSupport;

namespace {

// Matches the message exactly against the fixed list; any other text, even one differing only in
// case or punctuation, makes Run abort.
bool IsDocumented(const char* text) {
  static const char* const texts[] = {
      "invalid string position", "invalid stod argument",  "stod argument out of range",
      "invalid stof argument",   "stof argument out of range", "invalid stoll argument",
      "stoll argument out of range", "invalid stoi argument", "stoi argument out of range",
      "No response read from instrument.", "Invalid Argument"};
  for (const char* known : texts)
    if (std::strcmp(known, text) == 0) return true;
  return false;
}

// Runs parse on a copy of input. A failure must carry a documented text; otherwise the text
// left over is returned.
template <class Parse>
std::optional<std::string> Run(const std::string& input, Parse parse) {
  // The parser consumes a copy, so the caller keeps the original to compare with what is left.
  std::string text = input;
  try {
    // Only invalid_argument and out_of_range are caught; any other exception escapes and the
    // fuzzer reports it as a crash.
    parse(text);
  } catch (const std::invalid_argument& e) {
    if (!IsDocumented(e.what())) std::abort();
    return std::nullopt;
  } catch (const std::out_of_range& e) {
    if (!IsDocumented(e.what())) std::abort();
    return std::nullopt;
  }
  return text;
}

// A scalar parse takes characters off the front only.
template <class Parse>
void CheckScalar(const std::string& input, Parse parse) {
  const auto rest = Run(input, parse);
  // The size test comes first so the subtraction cannot wrap; for example "1.5,2" leaving ",2"
  // passes, because the last two characters are ",2".
  if (rest && (rest->size() > input.size() || input.compare(input.size() - rest->size(), rest->size(), *rest) != 0))
    std::abort();
}

// A list parse consumes everything.
template <class T>
void CheckList(const std::string& input) {
  const auto rest = Run(input, [](std::string& t) { CommaSeparatedListParserFormatter<T>().Parse(t); });
  // A refused list is acceptable; a list that parses but leaves any text aborts.
  if (rest && !rest->empty()) std::abort();
}

// The fast conversion path must agree with the C library on the C locale.
void CheckAgainstCLibrary(const std::string& text) {
  // The C locale object is created once and reused, so strtod_l always reads '.' as the decimal
  // point, whatever the process locale.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  // errno is cleared first because strtod_l sets it only on a range error.
  errno = 0;
  char* end = nullptr;
  const double expected = strtod_l(text.c_str(), &end, c);
  // Nothing consumed means invalid input; ERANGE counts only when something was read.
  const bool invalid = end == text.c_str();
  const bool range = !invalid && errno == ERANGE;
  try {
    const double value = DoubleParserFormatter().StringToValue(text);
    if (invalid || range) std::abort();
    // NaN never equals NaN, so two NaNs count as agreement.
    if (!(value == expected || (std::isnan(value) && std::isnan(expected)))) std::abort();
    // Zero equals negative zero, so the sign is checked on its own: "-0" read as +0 aborts.
    if (value == 0 && std::signbit(value) != std::signbit(expected)) std::abort();
  } catch (const std::invalid_argument&) {
    // The kind of exception must match the C library's verdict: invalid input only for
    // invalid_argument, range errors only for out_of_range.
    if (!invalid) std::abort();
  } catch (const std::out_of_range&) {
    if (!range) std::abort();
  }
}

template <class T>
void CheckBlock(const std::string& text, bool bigEndian) {
  const auto codec = ScpiFormattedIo::CreateArrayParserFormatter<T>(1, bigEndian ? 1 : 0);
  std::vector<T> values;
  // A refused block leaves values empty, and the round trip below still runs on that.
  Run(text, [&](std::string& t) { values = codec->Parse(t); });
  // Whatever was read encodes and decodes to the same bytes.
  std::string encoded = codec->Format(values);
  // Parse takes the block off the front of encoded, so this copy keeps the bytes for comparison.
  const std::string again = encoded;
  const std::vector<T> decoded = codec->Parse(encoded);
  // The formatted block must be consumed whole, and reformatting the decoded values must give the
  // same bytes.
  if (!encoded.empty() || codec->Format(decoded) != again) std::abort();
}

void CheckSimulation(const std::string& text) {
  SimulationInstrumentIo io;
  io.WriteString(text);
  io.WriteString("A?;B?");
  io.ReadString();
  // make_shared copy-constructs the simulated instrument, so the formatted I/O starts from io's
  // state after the writes and the read above.
  ScpiFormattedIo command(std::make_shared<SimulationInstrumentIo>(io), ScpiIoSettings(true, 0, nullptr, 100));
  command.SetCommand(text);
  command.SendCommand();
  command.SetCommand(text + "?");
  command.SendCommand();
  command.ReadResponse();
  // The empty string only borrows Run's check that any failure carries a listed text; the readers
  // work on the command's response.
  Run("", [&](std::string&) {
    double d;
    command.ReadDouble(d);
    std::string s;
    command.ReadString(s);
    command.ReadInt64();
    std::vector<unsigned char> bytes;
    command.ReadByteArray(bytes);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // An empty input has no selector byte.
  if (size == 0) return 0;
  // The selector byte is dropped: bytes 0x0B '1' 'e' '9' give 0x0B % 14 = 11 and the text "1e9"
  // for the C library comparison.
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 14) {
    case 0: CheckScalar(text, [](std::string& t) { DoubleParserFormatter().Parse(t); }); break;
    case 1: CheckScalar(text, [](std::string& t) { FloatParserFormatter().Parse(t); }); break;
    case 2: CheckScalar(text, [](std::string& t) { DecimalIntegerParserFormatter().Parse(t); }); break;
    case 3: CheckScalar(text, [](std::string& t) { NoneDecimalParserFormatter().Parse(t); }); break;
    case 4: CheckScalar(text, [](std::string& t) { StringParserFormatter().Parse(t); }); break;
    case 5: CheckList<unsigned char>(text); break;
    case 6: CheckList<double>(text); break;
    case 7: CheckList<float>(text); break;
    case 8: CheckBlock<unsigned char>(text, true); break;
    case 9: CheckBlock<double>(text, true); break;
    case 10: CheckBlock<float>(text, false); break;
    case 11: CheckAgainstCLibrary(text); break;
    case 12: CheckSimulation(text); break;
    // The split's result is discarded; only that it returns without crashing is checked.
    case 13: SplitList(text, ";"); break;
  }
  return 0;
}
