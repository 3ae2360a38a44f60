/*
 * Counts nested modal scopes in one shared depth; only the end of the outermost realigns the key
 * table.
 */
#include "platform/ModalLoop.h"

#include "platform/KeyState.h"
#include "platform/WindowServices.h"

namespace plat {
namespace {

int gDepth = 0;

} // namespace

ModalLoopScope::ModalLoopScope() { ++gDepth; }

ModalLoopScope::~ModalLoopScope()
{
    if (--gDepth == 0) AgreeKeyStatesWithKeyboard();
}

bool InModalLoop() { return gDepth > 0 || (Windows().popupOpen && Windows().popupOpen()); }

} // namespace plat
