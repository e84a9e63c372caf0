#pragma once

// The session's one command object: a node builds one SCPI program message in it (a header
// and typed arguments), sends it through the I/O chain, and for a query reads the response line
// back and takes typed values off its front one after another. It owns no connection and
// traces nothing itself (the chain's tracing layer does). No lock: every user runs under the
// driver mutex, so a command, its response and its status check are never interleaved.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/io/RtEnumT.h"
#include "driver/framework/AnyVector.h"
#include "driver/io/ParserFormatters.h"
#include "driver/io/ScpiIo.h"

namespace Morvane::Quenly {
class ILogger;
}

namespace Morvane::OstrelLibraries::ScpiIoSupport {

struct ORVIX_API ScpiIoSettings {
  ScpiIoSettings(bool simulate, uint32_t timeoutMs, const std::shared_ptr<Quenly::ILogger>& logger,
                 uint32_t traceArraySizeMax)
      : simulate(simulate), timeoutMs(timeoutMs), logger(logger), traceArraySizeMax(traceArraySizeMax) {}

  [[nodiscard]] std::shared_ptr<Quenly::ILogger> GetLogger() const { return logger; }

  // No instrument: the chain ends in the simulation, and an empty response reads as a default.
  bool simulate;
  uint32_t timeoutMs;
  std::shared_ptr<Quenly::ILogger> logger;  // empty when logging is off
  uint32_t traceArraySizeMax;               // bytes listed per byte-transfer trace line
};

class ORVIX_API ScpiFormattedIo {
 public:
  ScpiFormattedIo(const std::shared_ptr<IScpiIo>& io, const ScpiIoSettings& settings);

  // Starts a message: leading blanks of the template removed; each "{N}" (one digit) is a
  // placeholder that the next integer arguments fill, from the smallest N to the largest.
  void SetCommand(const std::string& commandTemplate);
  // Fills the next pending placeholder with the low 32 bits of value, or is appended in full.
  void AddArgument(long long value);
  // The shorter of fixed and scientific text: 1000.0 => "1000", 1e6 => "1e+06".
  void AddArgument(double value);
  // Text goes in unchanged (see QuoteScpiString / CheckScpiName for caller text).
  void AddArgument(const char* text);
  void AddArgument(const std::string& text);
  // Text that goes in unchanged but is a secret (a security code): the message is sent with
  // WriteMaskedString, the secret (also an empty one) shown as kSecretMask. One secret per
  // message, added after the placeholders are filled.
  void AddSecretArgument(const std::string& text);
  // Arrays become one comma-separated list (mArrayFormat 0) or one definite-length block (1).
  void AddArgument(const std::vector<unsigned char>& values);
  void AddArgument(const std::vector<float>& values);
  void AddArgument(const std::vector<double>& values);
  void AddArgument(const Quenly::AnyVector<unsigned char>& values);
  void AddArgument(const Quenly::AnyVector<float>& values);
  void AddArgument(const Quenly::AnyVector<double>& values);
  // Writes the message through the chain and returns to idle; on failure the state is kept.
  void SendCommand();

  // Replaces what is left of the previous response by the next response line.
  void ReadResponse();
  // Each read takes one value off the front of the response, after one "," or ";" and blanks.
  // An exhausted response fails with std::runtime_error "No response read from instrument."
  // on an instrument; in simulation the read returns its default (0, 0.0, "0", false, ten zeros).
  // A value that does not parse, or is not there, tells the I/O that the reply was unusable
  // (IScpiIo::MarkOutOfStep) before the failure passes on.
  long long ReadInt64();
  void ReadDouble(double& value);
  void ReadString(std::string& value);
  bool ReadBool();
  void ReadByteArray(std::vector<unsigned char>& out);
  void ReadByteArray(Quenly::AnyVector<unsigned char>& out);
  void ReadDoubleArray(std::vector<double>& out);
  void ReadDoubleArray(Quenly::AnyVector<double>& out);
  // A reply that must be one definite-length block of bytes (a file, a screen image), whatever
  // mArrayFormat says: a token that is not a whole block ("#", a digit 1 to 9, that many decimal
  // digits, then at least that many bytes) fails with std::runtime_error "Reply from instrument
  // is not a definite-length block." (traced at Error first) instead of reading as no bytes, so
  // an error text never passes for an empty file. In simulation an exhausted response reads as
  // ten zero bytes. The caller's array grows as ReadByteArray's does.
  void ReadByteBlock(std::vector<unsigned char>& out);
  void ReadByteBlock(Quenly::AnyVector<unsigned char>& out);
  // Reads the next response line and fills `result` from its first token. In simulation a token
  // of exactly "0" (a setting never stored) gives the value whose keyword sorts first in byte
  // order; any other token must be a keyword of the enumeration, else FromString's failure
  // ("Invalid string value '<token>' for enumeration '...'") passes on.
  template <class E>
  void ReadEnum(RtEnumT<E>& result) {
    ReadResponse();
    std::string token;
    ReadString(token);
    if (mSettings.simulate && token == "0") token = result.GetStringToEnumMap().begin()->first;
    ParseReply(*mpIo, [&] { result.FromString(token); });
  }

  // For tests and benchmarks only: the I/O that this command object writes to and reads from
  // from now on (a discarding I/O measures the driver without the connection).
  void ReplaceIoForTesting(const std::shared_ptr<IScpiIo>& io) { mpIo = io; }

  // The codec for arrays: 0 => comma-separated list; 1 => definite-length block, byteOrder
  // 0 little-endian, 1 big-endian. Other values have no codec (null).
  template <class T>
  static std::shared_ptr<IParserFormater<std::vector<T>>> CreateArrayParserFormatter(int arrayFormat, int byteOrder);

 private:
  void SubstitutePlaceholder(int value);
  bool NextResponseToken();
  void AppendText(const char* text, std::size_t length);
  template <class T>
  void AddArray(const T* values, std::size_t count);
  template <class T>
  void ReadArray(std::vector<T>& out);
  template <class T>
  void ReadArray(Quenly::AnyVector<T>& out);
  template <class T>
  static void CopyIntoCallersArray(const std::vector<T>& values, Quenly::AnyVector<T>& out);

  std::shared_ptr<IScpiIo> mpIo;
  ScpiIoSettings mSettings;
  std::string mCommand;
  std::string mResponse;
  std::string mSeparator;
  int32_t mPlaceholderCount = 0;
  int32_t mNextPlaceholder = 0;
  int32_t mByteOrder = 1;
  bool mHasSecret = false;
  std::size_t mSecretBegin = 0;  // the secret's range in mCommand
  std::size_t mSecretEnd = 0;

 public:
  // Assigned by every node operation before an array transfer: 0 list, 1 block.
  int32_t mArrayFormat = 1;
};

// What the trace and the simulation see in place of a secret argument.
inline constexpr const char* kSecretMask = "****";

// The text of a boolean argument: "1" or "0".
inline std::string ScpiArgumentText(bool value) { return value ? "1" : "0"; }
// The text of a keyword argument: the keyword of the held value. A value without keyword throws
// ToString's failure after SetCommand and before anything is sent.
template <class E>
std::string ScpiArgumentText(const RtEnumT<E>& value) {
  return value.ToString();
}

// SetCommand(command), AddArgument(the argument's text), SendCommand().
template <class T>
void SendCommandWithArgument(ScpiFormattedIo& io, const std::string& command, const T& argument) {
  io.SetCommand(command);
  io.AddArgument(ScpiArgumentText(argument));
  io.SendCommand();
}

// A block write: SetCommand(command), the bytes as one array argument in the array format in
// force, SendCommand(). No trace line of its own, no array-format change, no status check:
// callers pass the finished header ("SOUR2:DATA:SEQ") and do what they need around it.
ORVIX_API void SendCommandWithArgument(ScpiFormattedIo& io, const std::string& command,
                                       const std::vector<unsigned char>& data);

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
