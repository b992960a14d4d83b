#include "common/component/OperateListner.h"

#include <new>

OperateListner* OperateListner::create() { return eng::createAutoreleased<OperateListner>(); }
