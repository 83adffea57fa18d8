// The icon a message row shows for the box it lies in, in the message list and the search results.
#pragma once

#include <QIcon>

QIcon BoxIcon(int box);
