#pragma once

// The public handle classes: thin exported front objects, one per node class of the driver
// tree. A handle's only state is its node; each member takes the driver mutex (unless the table
// says otherwise), calls the node's operation of the same name and signature, and releases the
// mutex. Callers hold handles through the std::shared_ptr an accessor returns; only the parent
// node creates and binds them, and a handle is never copied.
//
// The classes are generated from driver/api/members.def at build time, with the includes of the
// types the table speaks of (HandleClasses.h, with their members in HandleClasses.cpp; see
// driver/api/generate_nodes.py).

#include "driver/api/HandleClasses.h"
