#pragma once

// The instrument's mass memory: copy, move and delete files, make and remove folders, the
// current folder, setups, states and frequency lists, the catalogs, and whole-file transfers
// between host and instrument. Instrument names go out as quoted SCPI strings.

#include <string>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

namespace MemoryRows {
struct NameOperation;
}

// A catalog reply "used,free,entries...": the text before the first comma, the text up to the
// second, and the rest (quotes and inner commas kept); the numbers by atoll rules, saturated at
// the int64 limits: "1.5E+3,20480,\"a\",\"b\"" => 1, 20480, "\"a\",\"b\"".
struct CatalogReply {
  double memoryUsed;
  double memoryFree;
  std::string listOfFiles;
};
ORVIX_API CatalogReply ParseCatalogReply(const std::string& line);

class ORVIX_API OrvixMemoryImpl final : public FeatureNode<OrvixMemoryImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixMemoryImpl() override;

  void Copy(const std::string& sourceFile, const std::string& destinationFile) override;
  void Load(const std::string& fileName) override;
  void LoadFrequencyListFile(const std::string& fileName) override;
  void LoadState(const std::string& fileName) override;
  void CreateDir(const std::string& directoryName) override;
  void Move(const std::string& sourceFile, const std::string& destinationFile) override;
  void RemoveDir(const std::string& directoryName) override;
  void RemoveFile(const std::string& fileName) override;
  void Store(const std::string& fileName) override;
  void StoreFrequencyListFile(const std::string& fileName) override;
  void StoreState(const std::string& fileName) override;
  void CopySequenceFile(const std::string& source, const std::string& destination) override;
  void GetCatalog(const std::string& folderName, double& memoryUsed, double& memoryFree,
                  std::string& listOfFiles) override;
  std::string GetStateCatalog() override;
  void GetCatalogDataFiles(const std::string& folderName, double& memoryUsed, double& memoryFree,
                           std::string& listOfFiles) override;
  void GetCatalogStateFiles(const std::string& folderName, double& memoryUsed, double& memoryFree,
                            std::string& listOfFiles) override;
  // The host file read whole (HostFile.h), then Create(destination) and the data block. Host
  // file failures are thrown untraced, before anything is sent.
  void DownloadFile(const std::string& source, const std::string& destination) override;
  // The block read and the instrument status checked before the host file is written, so a
  // failed upload (also a reply that is no definite-length block) leaves an existing host file
  // untouched.
  void UploadFile(const std::string& source, const std::string& destination) override;
  void Create(const std::string& fileName) override;
  std::string GetCurrentDir() override;
  void SetCurrentDir(const std::string& value) override;

 private:
  using NameOperation = MemoryRows::NameOperation;

  // Steps 1 and 2: the call line with the one or two names, then the model gate.
  void TraceAndGate(const NameOperation& operation, const std::string& first, const std::string* second);
  // The command started with the names as quoted SCPI strings (CR, LF or NUL: "Invalid Argument",
  // nothing sent); the caller sends it.
  std::shared_ptr<FormattedIo> StartQuoted(const char* command, bool query, const std::string& first,
                                           const std::string* second = nullptr);
  // A whole command without reply.
  void SendNames(const NameOperation& operation, const std::string& first, const std::string* second = nullptr);
  void ReadCatalog(const NameOperation& operation, const std::string& folderName, double& memoryUsed,
                   double& memoryFree, std::string& listOfFiles);
};

}  // namespace Morvane::Orvix
