// The main job. Until the driver library exists it exercises LumoCore's string blocks
// through the flat functions, the way client libraries use them.

#include <cstdio>
#include <cstring>
#include <exception>

#include "core/ZStringData.h"

int main() {
  using namespace Morvane::Lumo::Internal;
  try {
    CApiErrorInfo info;
    const char text[] = "*IDN?";
    ZStringData* block = ZStringData_C_API_constructCString(&info, text, std::strlen(text));
    checkCApiError(info);
    ZStringData* shared = ZStringData_C_API_copy(&info, block);
    checkCApiError(info);
    std::printf("block text \"%s\", length %zu\n", ZStringData_C_API_getConstDataPointer(&info, shared),
                ZStringData_C_API_getLength(&info, shared));
    ZStringData_C_API_destruct(&info, shared);
    ZStringData_C_API_destruct(&info, block);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "main job failed: %s\n", e.what());
    return 1;
  }
}
