// Drop records: the files of one drop, behind an HDROP handle until DragFinish.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

HDROP cv_dropNew(std::vector<std::string> files, POINT clientPoint, bool nonClient);
