#pragma once

// The operations of the instrument's mass memory. Those with instrument file or folder names
// are hand-written from one table (caller text never goes through an OperationRow): each name is
// sent as one quoted SCPI string, two names joined by ",". The two string queries are rows.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::MemoryRows {

inline constexpr const char* kNode = "Memory";

// An operation whose arguments are instrument names: its name (also the gate's operation name),
// the header, the trace names of its one or two names, and the refused models.
struct NameOperation {
  const char* name;
  const char* command;
  const char* firstName;
  const char* secondName = nullptr;
  ModelSet refused = kSingleChannelModels;
};

inline constexpr NameOperation kCopy{"Copy", "MMEM:COPY", "sourceFile", "destinationFile"};
inline constexpr NameOperation kMove{"Move", "MMEM:MOVE", "sourceFile", "destinationFile"};
inline constexpr NameOperation kCopySequenceFile{"CopySequenceFile", "MMEM:COPY:SEQ", "source", "destination",
                                                 kSingleChannelModels | kStuModels};
inline constexpr NameOperation kCreate{"Create", "MMEM:DOWN:FNAM", "fileName"};
inline constexpr NameOperation kCreateDir{"CreateDir", "MMEM:MDIR", "directoryName"};
inline constexpr NameOperation kRemoveDir{"RemoveDir", "MMEM:RDIR", "directoryName"};
inline constexpr NameOperation kRemoveFile{"RemoveFile", "MMEM:DEL", "fileName"};
inline constexpr NameOperation kSetCurrentDir{"SetCurrentDir", "MMEM:CDIR", "value"};
inline constexpr NameOperation kLoad{"Load", "MMEM:LOAD:ALL", "fileName"};
inline constexpr NameOperation kLoadState{"LoadState", "MMEM:LOAD:STAT", "fileName"};
inline constexpr NameOperation kLoadFrequencyListFile{"LoadFrequencyListFile", "MMEM:LOAD:LIST", "fileName"};
inline constexpr NameOperation kStore{"Store", "MMEM:STOR:ALL", "fileName"};
inline constexpr NameOperation kStoreState{"StoreState", "MMEM:STOR:STAT", "fileName"};
inline constexpr NameOperation kStoreFrequencyListFile{"StoreFrequencyListFile", "MMEM:STOR:LIST", "fileName"};
// The catalogs: queried with the folder, answered by one raw line "used,free,entries...".
inline constexpr NameOperation kCatalog{"GetCatalog", "MMEM:CAT", "folderName"};
inline constexpr NameOperation kCatalogDataFiles{"GetCatalogDataFiles", "MMEM:CAT:DATA:ARB", "folderName"};
inline constexpr NameOperation kCatalogStateFiles{"GetCatalogStateFiles", "MMEM:CAT:STAT", "folderName"};
// The transfers: host path and instrument name.
inline constexpr NameOperation kDownloadFile{"DownloadFile", "MMEMory:DOWNload:DATA", "source", "destination"};
inline constexpr NameOperation kUploadFile{"UploadFile", "MMEM:UPL", "source", "destination"};

// The first token of the answer only.
inline constexpr OperationRow kCurrentDir{
    .node = kNode, .name = "CurrentDir", .command = "MMEM:CDIR", .refused = kSingleChannelModels};
inline constexpr OperationRow kStateCatalog{
    .node = kNode, .name = "GetStateCatalog", .command = "MEM:STAT:CAT", .valueName = "ret"};

}  // namespace Morvane::Orvix::MemoryRows
