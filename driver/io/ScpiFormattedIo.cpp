/*
 * Builds one SCPI program message at a time and reads typed values back from the response line.
 * SetCommand trims the header and notes its "{N}" placeholders; integer arguments fill those
 * first, and later arguments are appended after a blank and then after commas. SendCommand writes
 * the text, masking any secret, and resets the builder to idle. ReadResponse loads one line, and
 * each typed read takes one token off its front through NextResponseToken and a codec, inside
 * ParseReply. Arrays go out and come back as a list or a block, as chosen by mArrayFormat and
 * mByteOrder.
 */
#include "driver/io/ScpiFormattedIo.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "driver/io/DefiniteLengthBlock.h"
#include "driver/io/ScpiText.h"
#include "driver/io/detail/MessageSplit.h"
#include "driver/io/detail/ScpiNumbers.h"
#include "driver/io/detail/ScpiValues.h"
#include "logging/ILogger.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

namespace {

constexpr char kNoResponse[] = "No response read from instrument.";
constexpr char kNotABlock[] = "Reply from instrument is not a definite-length block.";

// Where the response runs out in simulation, an array reads as this many zeros.
constexpr std::size_t kSimulatedArraySize = 10;

// Calls found(position, digit) for every "{N}" with one decimal digit N, left to right; as the
// matches of the pattern "\{\d\}" (two matches can never overlap: a match has one '{').
template <class Found>
void forEachPlaceholder(std::string_view text, Found found) {
  // The bound i + 2 < size leaves room for the digit and the '}'. Searching again from i + 1 moves
  // past every '{', even one that did not match: in "A{{1}", the second '{' gives the match at 2.
  for (std::size_t i = text.find('{'); i != std::string_view::npos && i + 2 < text.size(); i = text.find('{', i + 1)) {
    if (detail::isDigit(text[i + 1]) && text[i + 2] == '}') found(i, text[i + 1] - '0');
  }
}

enum class ArrayCodec { List, LittleEndianBlock, BigEndianBlock };

// Returns no codec for any other pair. CreateArrayParserFormatter maps that to null, while
// selectArrayCodec throws.
std::optional<ArrayCodec> findArrayCodec(int arrayFormat, int byteOrder) {
  if (arrayFormat == 0) return ArrayCodec::List;
  if (arrayFormat == 1 && byteOrder == 0) return ArrayCodec::LittleEndianBlock;
  if (arrayFormat == 1 && byteOrder == 1) return ArrayCodec::BigEndianBlock;
  return std::nullopt;
}

ArrayCodec selectArrayCodec(int arrayFormat, int byteOrder) {
  if (const auto codec = findArrayCodec(arrayFormat, byteOrder)) return *codec;
  throw std::logic_error("no array codec for this array format and byte order");
}

// True when text starts with a whole definite-length block: "#", a digit 1 to 9, that many
// decimal digits, and at least as many bytes after them as they count.
bool startsWithWholeBlock(std::string_view text) {
  std::size_t dataStart = 0;
  std::size_t count = 0;
  // The header check yields where the data starts and the byte count it declares. "#15abc"
  // declares 5 bytes but has only 3, so it is not a whole block.
  return detail::definiteBlockHeader(text, 0, dataStart, count) && text.size() - dataStart >= count;
}

}  // namespace

ScpiFormattedIo::ScpiFormattedIo(const std::shared_ptr<IScpiIo>& io, const ScpiIoSettings& settings)
    : mpIo(io), mSettings(settings) {}

// --- building the command -------------------------------------------------------------------

void ScpiFormattedIo::SetCommand(const std::string& commandTemplate) {
  // An empty or all-blank template makes find_first_not_of return npos, and min turns that into an
  // empty command. "  *RST" becomes "*RST".
  mCommand.assign(commandTemplate, std::min(commandTemplate.find_first_not_of(' '), commandTemplate.size()));
  // The blank separates the header from the first appended argument; every later argument is
  // preceded by a comma.
  mSeparator.assign(1, ' ');
  mHasSecret = false;
  // Scans the template, not the trimmed copy: only the digits matter here, not positions.
  // "{1}x{3}" gives a count of 3 starting at 1, and the absent {2} becomes a gap.
  int low = INT_MAX;
  int high = 0;
  forEachPlaceholder(commandTemplate, [&](std::size_t, int digit) {
    low = std::min(low, digit);
    high = std::max(high, digit);
  });
  const bool found = low != INT_MAX;
  mPlaceholderCount = found ? high - low + 1 : 0;
  mNextPlaceholder = found ? low : 0;
}

void ScpiFormattedIo::SubstitutePlaceholder(int value) {
  std::string text;
  detail::appendDecimal(text, value);
  std::string result;
  std::size_t copied = 0;
  forEachPlaceholder(mCommand, [&](std::size_t position, int digit) {
    // Every occurrence of the current digit is replaced, so "{0}:{0}" with 5 gives "5:5".
    if (digit != mNextPlaceholder) return;
    result.append(mCommand, copied, position - copied).append(text);
    // 3 is the length of "{N}". copied stays 0 only when nothing matched, because even a match at
    // position 0 sets it to 3.
    copied = position + 3;
  });
  if (copied == 0) return;  // a gap such as "{0}{2}": the argument is consumed
  result.append(mCommand, copied);
  mCommand = std::move(result);
}

void ScpiFormattedIo::AddArgument(long long value) {
  if (mPlaceholderCount > 0) {
    // Filling a placeholder leaves the separator as it is, so the first appended argument still
    // gets the blank.
    SubstitutePlaceholder(static_cast<int32_t>(value));  // the low 32 bits
    --mPlaceholderCount;
    ++mNextPlaceholder;
    return;
  }
  // 24 bytes hold the longest value, "-9223372036854775808", which is 20 characters.
  char buffer[24];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  AppendText(buffer, static_cast<std::size_t>(end - buffer));
}

void ScpiFormattedIo::AddArgument(double value) {
  // Remembers the length before the separator so a failed format can cut the command back to
  // exactly where it was.
  const std::size_t mark = mCommand.size();
  mCommand += mSeparator;
  try {
    detail::appendShortestFixedOrScientific(mCommand, value, detail::kDoublePrecision);
  } catch (...) {
    mCommand.resize(mark);  // nothing is appended for a value that cannot be formatted
    throw;
  }
  mSeparator.assign(1, ',');
}

void ScpiFormattedIo::AddArgument(const char* text) { AppendText(text, std::char_traits<char>::length(text)); }
void ScpiFormattedIo::AddArgument(const std::string& text) { AppendText(text.data(), text.size()); }

void ScpiFormattedIo::AddSecretArgument(const std::string& text) {
  // The range starts after the separator, so only the secret text is masked. An empty secret gives
  // an empty range, and the mask is inserted there.
  mSecretBegin = mCommand.size() + mSeparator.size();
  AppendText(text.data(), text.size());
  mSecretEnd = mCommand.size();
  mHasSecret = true;
}

void ScpiFormattedIo::AppendText(const char* text, std::size_t length) {
  mCommand.append(mSeparator).append(text, length);
  mSeparator.assign(1, ',');
}

template <class T>
void ScpiFormattedIo::AddArray(const T* values, std::size_t count) {
  // The codec is chosen before mCommand is touched, so an unsupported format throws with the
  // message unchanged.
  const ArrayCodec codec = selectArrayCodec(mArrayFormat, mByteOrder);
  const std::size_t mark = mCommand.size();
  mCommand += mSeparator;
  try {
    if (codec == ArrayCodec::List) {
      detail::appendList(mCommand, values, count);
    } else {
      detail::appendBlock(mCommand, values, count, codec == ArrayCodec::BigEndianBlock);
    }
  } catch (...) {
    mCommand.resize(mark);
    throw;
  }
  mSeparator.assign(1, ',');
}

// Defines the vector and AnyVector overloads for each array type in ORVIX_SCPI_ARRAY_TYPES. The
// AnyVector form writes straight from the span's data and count.
#define ORVIX_SCPI_ADD_ARRAY(T)                                                                            \
  void ScpiFormattedIo::AddArgument(const std::vector<T>& values) { AddArray(values.data(), values.size()); } \
  void ScpiFormattedIo::AddArgument(const Quenly::AnyVector<T>& values) {                                  \
    const auto* span = values.GetSpan();                                                                    \
    AddArray<T>(span->data, static_cast<std::size_t>(span->count));                                       \
  }
ORVIX_SCPI_ARRAY_TYPES(ORVIX_SCPI_ADD_ARRAY)
#undef ORVIX_SCPI_ADD_ARRAY

void ScpiFormattedIo::SendCommand() {
  // If the write throws, the reset below is skipped, so the message, the secret flag and the
  // placeholders are all kept.
  if (mHasSecret) {
    std::string masked = mCommand;
    masked.replace(mSecretBegin, mSecretEnd - mSecretBegin, kSecretMask);
    mpIo->WriteMaskedString(mCommand, masked);
  } else {
    mpIo->WriteAndTakeString(mCommand);  // the I/O may take the text over: it is done with here
  }
  mHasSecret = false;
  // Keep the buffer for the next message unless a large block made it big.
  if (mCommand.capacity() > 64 * 1024) {
    // Swapping with an empty string frees the large storage, whereas clear would keep its
    // capacity.
    std::string().swap(mCommand);
  } else {
    mCommand.clear();
  }
  // Cleared rather than set to a blank, so only SetCommand supplies the header's blank.
  mSeparator.clear();
  mPlaceholderCount = 0;
  mNextPlaceholder = 0;
}

// --- reading the response -------------------------------------------------------------------

void ScpiFormattedIo::ReadResponse() { mResponse = mpIo->ReadString(); }

bool ScpiFormattedIo::NextResponseToken() {
  if (!mResponse.empty()) {
    // Removes at most one separator and then the blanks after it: ",  +2" becomes "+2", but ",,2"
    // leaves ",2".
    std::size_t skip = mResponse[0] == ',' || mResponse[0] == ';' ? 1 : 0;
    while (skip < mResponse.size() && mResponse[skip] == ' ') ++skip;
    mResponse.erase(0, skip);
  }
  if (!mResponse.empty()) return true;
  // In simulation nothing is logged; each caller substitutes its default instead.
  if (mSettings.simulate) return false;
  if (mSettings.logger) mSettings.logger->Log(Quenly::LogLevel::Error, kNoResponse);
  throw std::runtime_error(kNoResponse);
}

// Every typed read parses through ParseReply: a reply that fails to parse (or is not there)
// most likely answers another query, and the I/O is told so before the failure passes on.
long long ScpiFormattedIo::ReadInt64() {
  return ParseReply(*mpIo, [&]() -> long long {
    if (!NextResponseToken()) return 0;
    // A leading '#' marks a non-decimal form: "#HFF" reads as 255.
    if (mResponse[0] == '#') return NoneDecimalParserFormatter().Parse(mResponse);
    return DecimalIntegerParserFormatter().Parse(mResponse);
  });
}

void ScpiFormattedIo::ReadDouble(double& value) {
  value = ParseReply(*mpIo, [&] { return NextResponseToken() ? DoubleParserFormatter().Parse(mResponse) : 0.0; });
}

void ScpiFormattedIo::ReadString(std::string& value) {
  value = ParseReply(*mpIo, [&] {
    // The "0" default is what ReadEnum recognises in simulation as a setting that was never
    // stored.
    return NextResponseToken() ? StringParserFormatter().Parse(mResponse) : std::string("0");
  });
}

bool ScpiFormattedIo::ReadBool() {
  // Only the integer 1 is true: "2" or "-1" reads as false. In simulation an exhausted response
  // short-circuits to false without parsing.
  return ParseReply(*mpIo, [&] { return NextResponseToken() && DecimalIntegerParserFormatter().Parse(mResponse) == 1; });
}

template <class T>
void ScpiFormattedIo::ReadArray(std::vector<T>& out) {
  ParseReply(*mpIo, [&] {
    if (!NextResponseToken()) {
      out.assign(kSimulatedArraySize, T{});
      return;
    }
    const ArrayCodec codec = selectArrayCodec(mArrayFormat, mByteOrder);
    if (codec == ArrayCodec::List) {
      // The list codec consumes the whole line, so the response is emptied after it.
      out = detail::parseList<T>(mResponse);
      mResponse.clear();
    } else {
      out = detail::parseBlock<T>(mResponse, codec == ArrayCodec::BigEndianBlock);
    }
  });
}

// Grows the caller's array when it is too small; a larger one keeps its size and its tail.
template <class T>
void ScpiFormattedIo::CopyIntoCallersArray(const std::vector<T>& values, Quenly::AnyVector<T>& out) {
  const auto count = static_cast<int64_t>(values.size());
  // Resize only grows the array: a caller's array of 5 receiving 3 values keeps its elements 3 and
  // 4.
  if (out.Size() < count) out.Resize(count);
  std::copy(values.begin(), values.end(), out.GetSpan()->data);
}

template <class T>
void ScpiFormattedIo::ReadArray(Quenly::AnyVector<T>& out) {
  std::vector<T> values;
  ReadArray(values);
  CopyIntoCallersArray(values, out);
}

void ScpiFormattedIo::ReadByteArray(std::vector<unsigned char>& out) { ReadArray(out); }
void ScpiFormattedIo::ReadByteArray(Quenly::AnyVector<unsigned char>& out) { ReadArray(out); }
void ScpiFormattedIo::ReadDoubleArray(std::vector<double>& out) { ReadArray(out); }
void ScpiFormattedIo::ReadDoubleArray(Quenly::AnyVector<double>& out) { ReadArray(out); }

void ScpiFormattedIo::ReadByteBlock(std::vector<unsigned char>& out) {
  ParseReply(*mpIo, [&] {
    if (!NextResponseToken()) {
      out.assign(kSimulatedArraySize, 0);
      return;
    }
    // Checked before parsing, so a short block or an error text fails rather than reading as fewer
    // bytes.
    if (!startsWithWholeBlock(mResponse)) {
      if (mSettings.logger) mSettings.logger->Log(Quenly::LogLevel::Error, kNotABlock);
      throw std::runtime_error(kNotABlock);
    }
    out = detail::parseBlock<unsigned char>(mResponse, true);  // bytes: the order does not matter
  });
}

void ScpiFormattedIo::ReadByteBlock(Quenly::AnyVector<unsigned char>& out) {
  std::vector<unsigned char> values;
  ReadByteBlock(values);
  CopyIntoCallersArray(values, out);
}

template <class T>
std::shared_ptr<IParserFormater<std::vector<T>>> ScpiFormattedIo::CreateArrayParserFormatter(int arrayFormat,
                                                                                            int byteOrder) {
  const auto codec = findArrayCodec(arrayFormat, byteOrder);
  if (!codec) return nullptr;
  switch (*codec) {
    case ArrayCodec::List: return std::make_shared<CommaSeparatedListParserFormatter<T>>();
    case ArrayCodec::LittleEndianBlock: return std::make_shared<Block1DParserFormater<T>>();
    case ArrayCodec::BigEndianBlock: return std::make_shared<Block1DBigEndianParserFormater<T>>();
  }
  // Reached only for a codec value that none of the cases names.
  return nullptr;
}

#define ORVIX_SCPI_ARRAY_CODEC_FACTORY(T)                                                                  \
  template std::shared_ptr<IParserFormater<std::vector<T>>> ScpiFormattedIo::CreateArrayParserFormatter<T>( \
      int arrayFormat, int byteOrder);
// Instantiates the factory for each array type, so other translation units can link to it.
ORVIX_SCPI_ARRAY_TYPES(ORVIX_SCPI_ARRAY_CODEC_FACTORY)
#undef ORVIX_SCPI_ARRAY_CODEC_FACTORY

void SendCommandWithArgument(ScpiFormattedIo& io, const std::string& command, const std::vector<unsigned char>& data) {
  io.SetCommand(command);
  // Resolves to the byte-vector overload, so the data goes out as a list or a block depending on
  // mArrayFormat at the time of the call.
  io.AddArgument(data);
  io.SendCommand();
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
