// The main job. Until the driver library exists it exercises LumoCore's shared string and
// interned names the way client libraries use them.

#include <cstdio>
#include <exception>
#include <iostream>

#include "core/InternedString.h"
#include "core/ZString.h"

int main() {
  using namespace Morvane::Lumo;
  try {
    const ZString command(std::string("*idn?"));
    const ZString shared = command;  // shares the block, copies no text
    const ZString query = shared.toUpper();
    const ZString reply = ZString(std::string("  ORVIX,71400,SN1234,1.0\n")).strip(" \n");
    const ZString model = reply.mid(reply.find(',') + 1, 5);
    const ZString traced = ZString("Query(%1%)").replaceAll("%1%", query, CaseSensitivity::CaseSensitive);
    std::cout << "command \"" << query << "\" -> model \"" << model << "\"\n"
              << "trace " << traced << '\n';

    const InternedString key("path");
    std::cout << "interned \"" << key.view() << "\" is shared: " << std::boolalpha
              << (key == Internal::s_pathName) << '\n';
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "main job failed: %s\n", e.what());
    return 1;
  }
}
