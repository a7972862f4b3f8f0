#include "app/web_shell.h"

#if defined(__EMSCRIPTEN__)

#include <emscripten.h>

#include "engine/prefs/pref_file.h"

namespace orv::web {
namespace {

// The page copies the file system to IndexedDB (one sync at a time; a save during one is synced
// right after it).
// clang-format off
EM_JS(void, StoreCommitted, (), {
  if (typeof orvantaShell !== 'undefined' && orvantaShell.storeCommitted) orvantaShell.storeCommitted();
});
// clang-format on

}  // namespace

void Attach(GameApp&) { prefs::SetCommitHook(&StoreCommitted); }

void Detach() { prefs::SetCommitHook(nullptr); }

}  // namespace orv::web

#else

namespace orv::web {

void Attach(GameApp&) {}
void Detach() {}

}  // namespace orv::web

#endif
