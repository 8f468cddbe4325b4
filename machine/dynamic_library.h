// SPDX-License-Identifier: GPL-3.0-or-later
// Looking up functions of a library loaded at run time (dlopen), typed by their declarations.
#pragma once

#include <dlfcn.h>

namespace qz {

// Sets `function` to the library's symbol of that name; false when the library lacks it.
template <typename Function>
bool resolveSymbol(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace qz
