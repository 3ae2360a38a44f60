#include "platform/ModalLoop.h"

#include <QApplication>

namespace plat {
namespace {

int gDepth = 0;

} // namespace

ModalLoopScope::ModalLoopScope() { ++gDepth; }

ModalLoopScope::~ModalLoopScope() { --gDepth; }

bool InModalLoop() { return gDepth > 0 || QApplication::activePopupWidget() != nullptr; }

} // namespace plat
