#include "driver/features/services/ServiceNodes.h"

#include <cctype>
#include <climits>

#include "driver/features/services/HostFile.h"
#include "driver/features/services/MemoryRows.h"
#include "driver/io/ScpiText.h"

// The instrument's mass memory: copy, move and delete files, make and remove folders, the
// current folder, setups, states and frequency lists, the catalogs, and whole-file transfers
// between host and instrument. Instrument names go out as quoted SCPI strings.

namespace Morvane::Orvix {

using namespace MemoryRows;
using OstrelLibraries::ScpiIoSupport::QuoteScpiString;

namespace {

// atoll's rules without its overflow: leading white space, a sign, then digits; saturated at
// the int64 limits; no digits give 0.
double LeadingInteger(const std::string& text, std::size_t begin, std::size_t end) {
  std::size_t i = begin;
  while (i < end && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  const bool negative = i < end && text[i] == '-';
  if (i < end && (text[i] == '-' || text[i] == '+')) ++i;
  long long value = 0;
  for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    if (__builtin_mul_overflow(value, 10LL, &value) ||
        (negative ? __builtin_sub_overflow(value, digit, &value) : __builtin_add_overflow(value, digit, &value))) {
      value = negative ? LLONG_MIN : LLONG_MAX;
      break;
    }
  }
  return static_cast<double>(value);
}

}  // namespace

CatalogReply ParseCatalogReply(const std::string& line) {
  const std::size_t first = line.find(',');
  const std::size_t usedEnd = first == std::string::npos ? line.size() : first;
  const std::size_t freeBegin = first == std::string::npos ? line.size() : first + 1;
  const std::size_t second = first == std::string::npos ? std::string::npos : line.find(',', freeBegin);
  const std::size_t freeEnd = second == std::string::npos ? line.size() : second;
  return {LeadingInteger(line, 0, usedEnd), LeadingInteger(line, freeBegin, freeEnd),
          second == std::string::npos ? std::string() : line.substr(second + 1)};
}

void OrvixMemoryImpl::Copy(const std::string& sourceFile, const std::string& destinationFile) {
  SendNames(kCopy, sourceFile, &destinationFile);
}
void OrvixMemoryImpl::Move(const std::string& sourceFile, const std::string& destinationFile) {
  SendNames(kMove, sourceFile, &destinationFile);
}
void OrvixMemoryImpl::CopySequenceFile(const std::string& source, const std::string& destination) {
  SendNames(kCopySequenceFile, source, &destination);
}
void OrvixMemoryImpl::Create(const std::string& fileName) { SendNames(kCreate, fileName); }
void OrvixMemoryImpl::CreateDir(const std::string& directoryName) { SendNames(kCreateDir, directoryName); }
void OrvixMemoryImpl::RemoveDir(const std::string& directoryName) { SendNames(kRemoveDir, directoryName); }
void OrvixMemoryImpl::RemoveFile(const std::string& fileName) { SendNames(kRemoveFile, fileName); }
void OrvixMemoryImpl::SetCurrentDir(const std::string& value) { SendNames(kSetCurrentDir, value); }
void OrvixMemoryImpl::Load(const std::string& fileName) { SendNames(kLoad, fileName); }
void OrvixMemoryImpl::LoadState(const std::string& fileName) { SendNames(kLoadState, fileName); }
void OrvixMemoryImpl::LoadFrequencyListFile(const std::string& fileName) {
  SendNames(kLoadFrequencyListFile, fileName);
}
void OrvixMemoryImpl::Store(const std::string& fileName) { SendNames(kStore, fileName); }
void OrvixMemoryImpl::StoreState(const std::string& fileName) { SendNames(kStoreState, fileName); }
void OrvixMemoryImpl::StoreFrequencyListFile(const std::string& fileName) {
  SendNames(kStoreFrequencyListFile, fileName);
}

std::string OrvixMemoryImpl::GetCurrentDir() { return Get<std::string>(kCurrentDir); }
ORVIX_BIND(OrvixMemory, GetStateCatalog, kStateCatalog)

void OrvixMemoryImpl::GetCatalog(const std::string& folderName, double& memoryUsed, double& memoryFree,
                                 std::string& listOfFiles) {
  ReadCatalog(kCatalog, folderName, memoryUsed, memoryFree, listOfFiles);
}
void OrvixMemoryImpl::GetCatalogDataFiles(const std::string& folderName, double& memoryUsed, double& memoryFree,
                                          std::string& listOfFiles) {
  ReadCatalog(kCatalogDataFiles, folderName, memoryUsed, memoryFree, listOfFiles);
}
void OrvixMemoryImpl::GetCatalogStateFiles(const std::string& folderName, double& memoryUsed, double& memoryFree,
                                           std::string& listOfFiles) {
  ReadCatalog(kCatalogStateFiles, folderName, memoryUsed, memoryFree, listOfFiles);
}

void OrvixMemoryImpl::TraceAndGate(const NameOperation& operation, const std::string& first,
                                   const std::string* second) {
  if (second) {
    TraceCall(kNode, operation.name, operation.firstName, first, operation.secondName, *second);
  } else {
    TraceCall(kNode, operation.name, operation.firstName, first);
  }
  Gate(operation.refused, operation.name, Model());
}

std::shared_ptr<OrvixMemoryImpl::FormattedIo> OrvixMemoryImpl::StartQuoted(const char* command, bool query,
                                                                           const std::string& first,
                                                                           const std::string* second) {
  const std::string quotedFirst = QuoteScpiString(first);
  const std::string quotedSecond = second ? QuoteScpiString(*second) : std::string();
  auto io = StartCommand(command, query);
  io->AddArgument(quotedFirst);
  if (second) io->AddArgument(quotedSecond);
  return io;
}

void OrvixMemoryImpl::SendNames(const NameOperation& operation, const std::string& first, const std::string* second) {
  TraceAndGate(operation, first, second);
  StartQuoted(operation.command, false, first, second)->SendCommand();
  CheckStatus();
}

// The reply is one whole raw line, not the formatted reader's first token.
void OrvixMemoryImpl::ReadCatalog(const NameOperation& operation, const std::string& folderName, double& memoryUsed,
                                  double& memoryFree, std::string& listOfFiles) {
  TraceAndGate(operation, folderName, nullptr);
  StartQuoted(operation.command, true, folderName)->SendCommand();
  const auto raw = RawIo();
  const std::string text = raw->ReadString();
  CatalogReply reply = OstrelLibraries::ScpiIoSupport::ParseReply(*raw, [&] { return ParseCatalogReply(text); });
  memoryUsed = reply.memoryUsed;
  memoryFree = reply.memoryFree;
  listOfFiles = std::move(reply.listOfFiles);
  CheckStatus();
  TraceReturned("memoryUsed", memoryUsed, "memoryFree", memoryFree, "listOfFiles", listOfFiles);
}

// The host file read whole (HostFile.h), then Create(destination) and the data block. Host
// file failures are thrown untraced, before anything is sent.
void OrvixMemoryImpl::DownloadFile(const std::string& source, const std::string& destination) {
  TraceAndGate(kDownloadFile, source, &destination);
  session->GetFormattedIo()->mArrayFormat = 1;
  const std::vector<unsigned char> bytes = ReadHostFile(source);
  Create(destination);
  auto io = StartCommand(kDownloadFile.command, false);
  io->AddArgument(bytes);
  io->SendCommand();
  CheckStatus();
}

// The block read and the instrument status checked before the host file is written, so a
// failed upload (also a reply that is no definite-length block) leaves an existing host file
// untouched.
void OrvixMemoryImpl::UploadFile(const std::string& source, const std::string& destination) {
  TraceAndGate(kUploadFile, source, &destination);
  session->GetFormattedIo()->mArrayFormat = 1;
  auto io = StartQuoted(kUploadFile.command, true, source);
  io->SendCommand();
  io->ReadResponse();
  std::vector<unsigned char> bytes;
  io->ReadByteBlock(bytes);  // a reply that is no block fails here, before the host file is opened
  CheckStatus();
  WriteHostFile(destination, bytes);
}

}  // namespace Morvane::Orvix
