// The icon a message row shows for the box it lies in, in the message list and the search results:
// the program's own pictures, one per box, loaded once; the style's stock icons stand in for missing ones.
#pragma once

#include <QIcon>

QIcon BoxIcon(int box);
