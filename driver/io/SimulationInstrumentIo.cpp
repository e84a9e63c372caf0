#include "driver/io/SimulationInstrumentIo.h"

#include <algorithm>
#include <stdexcept>

#include "driver/io/detail/MessageSplit.h"

namespace Morvane::OstrelLibraries::ScpiIoSupport {

std::string SimulationInstrumentIo::ReadString() {
  std::string answer;
  for (std::size_t i = 0; i < pendingQueries_.size(); ++i) {
    if (i != 0) answer += ';';
    const auto value = values_.find(pendingQueries_[i]);
    if (value != values_.end()) answer += value->second.View();
  }
  pendingQueries_.clear();
  return answer;
}

std::vector<uint8_t> SimulationInstrumentIo::ReadBytes(int initialBufferSize) {
  if (initialBufferSize < 0) throw std::length_error("vector too long");
  return std::vector<uint8_t>(static_cast<std::size_t>(initialBufferSize), '0');
}

void SimulationInstrumentIo::WriteString(const std::string& text) {
  for (detail::SplitToken& command : detail::splitTokens(text, ';', true))
    Execute(std::move(command.text), 0, command.opaqueEnd);
}

void SimulationInstrumentIo::WriteAndTakeString(std::string& text) {
  const auto sole = detail::soleCommand(text, ';');
  if (!sole) {
    WriteString(text);
    return;
  }
  Execute(std::move(text), sole->begin, sole->opaqueEnd);
  text.clear();
}

void SimulationInstrumentIo::Clear() {
  values_.clear();
  pendingQueries_.clear();
}

// One command of a message, blanks trimmed from both ends except where block data ends it.
void SimulationInstrumentIo::Execute(std::string command, std::size_t begin, std::size_t opaqueEnd) {
  std::size_t end = command.size();
  while (end > std::max(begin, opaqueEnd) && command[end - 1] == ' ') --end;
  command.erase(end);
  const std::size_t start = std::min(command.find_first_not_of(' ', begin), command.size());

  const std::size_t blank = detail::findOutsideBlocks(command, ' ', start, true);
  const std::size_t headerEnd = blank == std::string::npos ? command.size() : blank;
  if (headerEnd > start && command[headerEnd - 1] == '?') {
    // A query parameter such as "MAX" is ignored.
    pendingQueries_.push_back(command.substr(start, headerEnd - 1 - start));
  } else if (blank != std::string::npos && blank + 1 < command.size()) {
    std::string header = command.substr(start, headerEnd - start);
    // The value stays where it is: a waveform block is neither copied nor moved.
    values_.insert_or_assign(std::move(header), StoredValue{std::move(command), blank + 1});
  }
  // A command without value ("*CLS", "*RST") changes nothing.
}

}  // namespace Morvane::OstrelLibraries::ScpiIoSupport
