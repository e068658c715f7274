#pragma once

#include "platform/Error.h"

namespace daypaper::catalog {

// The catalog stayed locked by another connection (another daypaper has it open)
// for longer than the connection waits for it.
class CatalogInUse : public Error {
public:
    using Error::Error;
};

}  // namespace daypaper::catalog
