#include "AblumLayer.h"

std::string AblumLayer::mailTitle;
std::string AblumLayer::mailcontent;
